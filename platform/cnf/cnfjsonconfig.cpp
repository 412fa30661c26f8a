/*
 * Turns JSON text into a document that is kept, and fills controllers from it. loadDocument()
 * settles the syntax once; fillController() then works on the stored document, passing fill() to
 * CnfAssembler::fillController(), which supplies the assembler and commits the result when fill()
 * returns true.
 */
#include "cnfjsonconfig_p.h"

#include "cnfassembler_p.h"
#include "cnfjsonfields_p.h"
#include "cnfjsonfill_p.h"
#include "cnfmessages_p.h"

#include <QJsonObject>
#include <QJsonParseError>

class CnfJsonConfigPrivate
{
public:
    QJsonDocument document;
};

CnfJsonConfig::CnfJsonConfig(const QString& fileName, const QJsonDocument& document)
    : CnfNative(fileName)
    , d(new CnfJsonConfigPrivate)
{
    d->document = document;
}

CnfJsonConfig::~CnfJsonConfig() = default;

QSharedPointer<CnfNative> CnfJsonConfig::loadDocument(const QByteArray& data,
                                                      const QString& fileName, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // `error` may be null; the null pointer returned below tells of the failure either way.
        if (error)
            *error = syntaxError(fileName, parseError);
        return QSharedPointer<CnfNative>();
    }
    return QSharedPointer<CnfNative>(new CnfJsonConfig(fileName, document));
}

QString CnfJsonConfig::syntaxError(const QString& fileName, const QJsonParseError& parseError)
{
    // A single arg() call with all three strings fills the places in one pass, so a "%2" within
    // the file name stays as it is.
    return QCoreApplication::translate("CnfNative", "%1: JSON syntax error at offset %2: %3")
        .arg(fileName, QString::number(parseError.offset), parseError.errorString());
}

bool CnfJsonConfig::fill(const QJsonDocument& document, CnfAssembler* assembler, QString* error)
{
    // Valid JSON may also have an array at the top, which has no members to read fields from.
    if (!document.isObject()) {
        *error = cnfFailure(CnfJsonFields::topLevel(), tr("must be an object"));
        return false;
    }
    const CnfJsonFields root(document.object(), QString());
    return CnfJsonFill::root(root, assembler, error);
}

bool CnfJsonConfig::fillController(CnfController* controller) const
{
    return CnfAssembler::fillController(controller, [this](CnfAssembler* assembler, QString* error) {
        return fill(d->document, assembler, error);
    });
}
