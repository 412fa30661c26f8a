#ifndef CNFJSONTEXTCONFIG_P_H
#define CNFJSONTEXTCONFIG_P_H

#include "cnfjsontextfields_p.h"
#include "cnfnative.h"

#include <QByteArray>
#include <QScopedPointer>

class CnfJsonTextConfigPrivate;

// A loaded ".json" controller file held as its text, whose syntax was
// checked in one pass over it: filling a controller walks the text again
// and takes each value as it comes, so that a file costs its text and what
// is made of it, never a document of all its values. The results and
// every message are those of the document (CnfJsonConfig): the JSON
// library still decides where the text is not plain JSON as this reader
// reads it (a syntax error, above all).
class CnfJsonTextConfig : public CnfNative
{
public:
    ~CnfJsonTextConfig() override;

    // Loads the text `data`: a CnfJsonTextConfig when the scanner reads it,
    // the document when only the JSON library does, or null with
    // "<file>: JSON syntax error at offset <n>: <reason>" as the library
    // gives it.
    static QSharedPointer<CnfNative> load(const QByteArray& data, const QString& fileName,
                                          QString* error);

    bool fillController(CnfController* controller) const override;

private:
    CnfJsonTextConfig(const QString& fileName, const QByteArray& text, bool topIsObject,
                      const CnfJsonTextFields::TopMembers& top);

    QScopedPointer<CnfJsonTextConfigPrivate> d;
};

#endif // CNFJSONTEXTCONFIG_P_H
