#ifndef CNFJSONCONFIG_P_H
#define CNFJSONCONFIG_P_H

#include "cnfnative.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QScopedPointer>

class CnfAssembler;
class CnfJsonConfigPrivate;
struct QJsonParseError;

// A loaded ".json" controller file held as a document of all its values.
// Its JSON syntax was checked when it was loaded; filling a controller
// checks the fields and names the JSON path of the first fault
// (programs[1].phases[0].length). Files are read from their text
// (CnfJsonTextConfig); this is where that reader hands over a text that
// only the JSON library reads.
class CnfJsonConfig : public CnfNative
{
    Q_DECLARE_TR_FUNCTIONS(CnfJsonConfig)
public:
    CnfJsonConfig(const QString& fileName, const QJsonDocument& document);
    ~CnfJsonConfig() override;

    // Parses `data` into a document; null with the syntax error when the
    // library refuses it.
    static QSharedPointer<CnfNative> loadDocument(const QByteArray& data, const QString& fileName,
                                                  QString* error);
    // "<file>: JSON syntax error at offset <n>: <reason>".
    static QString syntaxError(const QString& fileName, const QJsonParseError& parseError);
    // The fill from a document.
    static bool fill(const QJsonDocument& document, CnfAssembler* assembler, QString* error);

    bool fillController(CnfController* controller) const override;

private:
    QScopedPointer<CnfJsonConfigPrivate> d;
};

#endif // CNFJSONCONFIG_P_H
