#ifndef CNFNATIVE_H
#define CNFNATIVE_H

#include <QByteArray>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class CnfController;
class CnfNativePrivate;

// A controller configuration file as it was loaded, before it is turned into
// a controller. Two kinds exist, chosen by the file name's suffix: ".cnf", a
// line-based text, and ".json", the same content as a JSON document
// (docs/controller-format.md describes both).
//
// Loading checks the shape of the file (a readable file, tokens, statements
// and blocks of a ".cnf" file, JSON syntax of a ".json" file); filling a
// controller checks its content (fields, types, ranges and references).
class CnfNative
{
public:
    virtual ~CnfNative();

    // Reads a ".cnf" or ".json" file (suffix compared without regard to
    // case). Null when the file cannot be read (it is missing, not a regular
    // file, or larger than 256 KiB), has another suffix or its syntax is
    // broken; the reason, with the file name and the line number (".cnf")
    // or the JSON offset (".json"), goes to `*error`, which is cleared on
    // entry.
    static QSharedPointer<CnfNative> loadNativeConfig(const QString& fileName,
                                                      QString* error = nullptr);
    // The same for data in memory; the suffix of `fileName` picks the kind
    // and the name appears in messages.
    static QSharedPointer<CnfNative> parseNativeConfig(const QByteArray& data,
                                                       const QString& fileName,
                                                       QString* error = nullptr);

    // Loads `fileName` and fills `controller` from it (a controller of its
    // own when null): the whole check of one file. Empty when the file is
    // sound, else its first fault with the file name and the place, as
    // loading gives it ("dat00012.cnf:14: unknown statement 'cylce' in
    // program '1'") or as the fill gives it after the file name
    // ("dat00012.cnf: line 12: unknown phase 'mian'",
    // "dat00012.json: programs[1].phases[0].length: must not be negative").
    static QString checkConfig(const QString& fileName, CnfController* controller = nullptr);

    // Sets the controller's number and appends its programs. False, with the
    // controller unchanged except for lastError(), when the content is wrong:
    // the reason starts with the line ("line 12: ...") or the JSON path
    // ("programs[1].phases[0].length: ..."). A successful fill clears
    // lastError().
    virtual bool fillController(CnfController* controller) const = 0;

    // The name the file was loaded under.
    QString fileName() const;

protected:
    explicit CnfNative(const QString& fileName);

private:
    Q_DISABLE_COPY(CnfNative)
    QScopedPointer<CnfNativePrivate> d;
};

#endif // CNFNATIVE_H
