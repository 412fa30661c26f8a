/*
 * Turns controller data into a CnfNative whose concrete type follows the file name's suffix.
 * Loading from disk rejects an unknown suffix, reads the bytes and passes them to the in-memory
 * parser, which picks the kind again because it can also be called directly. The full check runs
 * that same path and then fills a controller. Failures travel as a null pointer or a non-empty
 * message.
 */
#include "cnfnative.h"

#include "cnfcontroller.h"
#include "cnfjsontextconfig_p.h"
#include "cnftextconfig_p.h"
#include "cnftextparser_p.h"

#include "tesmoinputfile.h"

#include <QCoreApplication>
#include <QStringView>

namespace {

enum class Kind { Unknown, Text, Json };

// The kind named by what follows the last dot of the file's own name (not
// of a directory above it), in any case; read from the path as it stands,
// without a QFileInfo for each file.
Kind kindOf(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A '/' after the last dot means the dot belongs to a directory: in "plans.cnf/12" the dot is
    // at 5 and the slash at 9, so the kind is Unknown.
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return Kind::Unknown;
    const QStringView suffix = QStringView(fileName).mid(dot + 1);
    if (suffix.compare(QLatin1String("cnf"), Qt::CaseInsensitive) == 0)
        return Kind::Text;
    if (suffix.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return Kind::Json;
    return Kind::Unknown;
}

QSharedPointer<CnfNative> fail(QString* error, const QString& message)
{
    // Callers may pass no `error`; the null result is then their only sign of failure.
    if (error)
        *error = message;
    return QSharedPointer<CnfNative>();
}

QString unknownKindMessage(const QString& fileName)
{
    return QCoreApplication::translate(
               "CnfNative", "%1: not a controller file; the name must end in .cnf or .json")
        .arg(fileName);
}

} // namespace

class CnfNativePrivate
{
public:
    QString fileName;
};

CnfNative::CnfNative(const QString& fileName)
    : d(new CnfNativePrivate)
{
    d->fileName = fileName;
}

CnfNative::~CnfNative() = default;

QString CnfNative::fileName() const
{
    return d->fileName;
}

QSharedPointer<CnfNative> CnfNative::loadNativeConfig(const QString& fileName, QString* error)
{
    if (error)
        error->clear();
    // Tested before reading, so a file with another suffix is never opened.
    if (kindOf(fileName) == Kind::Unknown)
        return fail(error, unknownKindMessage(fileName));

    QByteArray data;
    QString problem;
    if (!Tesmo::InputFile::read(fileName, Tesmo::InputFile::ControllerFile, &data, &problem))
        return fail(error, problem);
    return parseNativeConfig(data, fileName, error);
}

QString CnfNative::checkConfig(const QString& fileName, CnfController* controller)
{
    QString problem;
    const QSharedPointer<CnfNative> native = loadNativeConfig(fileName, &problem);
    // Returned as it stands, since loading has already put the file name into the message; the
    // fill's reason below lacks it.
    if (!native)
        return problem;
    CnfController scratch;
    CnfController* target = controller ? controller : &scratch;
    if (!native->fillController(target))
        return QCoreApplication::translate("CnfNative", "%1: %2").arg(fileName, target->lastError());
    return QString();
}

QSharedPointer<CnfNative> CnfNative::parseNativeConfig(const QByteArray& data,
                                                       const QString& fileName, QString* error)
{
    if (error)
        error->clear();
    switch (kindOf(fileName)) {
    case Kind::Text: {
        CnfTextDocument document;
        int line = 0;
        QString problem;
        if (!CnfTextParser::parse(data, &document, &line, &problem)) {
            // One arg() call replaces all three places in a single pass, so a "%1" inside the file
            // name or problem stays literal.
            return fail(error,
                        QCoreApplication::translate("CnfNative", "%1:%2: %3")
                            .arg(fileName, QString::number(line), problem));
        }
        return QSharedPointer<CnfNative>(new CnfTextConfig(fileName, document));
    }
    case Kind::Json:
        return CnfJsonTextConfig::load(data, fileName, error);
    case Kind::Unknown:
        break;
    }
    return fail(error, unknownKindMessage(fileName));
}
