#include "cnfjsontextconfig_p.h"

#include "cnfassembler_p.h"
#include "cnfjsonconfig_p.h"
#include "cnfjsonfill_p.h"
#include "cnfjsonlog_p.h"
#include "cnfjsontextfields_p.h"
#include "cnfmessages_p.h"

#include "supportjsonscanner.h"

#include <QJsonDocument>
#include <QJsonParseError>

using Scanner = Support::JsonScanner;

class CnfJsonTextConfigPrivate
{
public:
    QByteArray text;
    bool topIsObject = true;
    CnfJsonTextFields::TopMembers top;

    bool fill(CnfAssembler* assembler, QString* error, bool* needsDocument) const;
};

bool CnfJsonTextConfigPrivate::fill(CnfAssembler* assembler, QString* error,
                                    bool* needsDocument) const
{
    if (!topIsObject) {
        *error = cnfFailure(CnfJsonFields::topLevel(), CnfJsonConfig::tr("must be an object"));
        return false;
    }
    CnfJsonTextFields::Walk walk(text);
    walk.top = &top;
    Scanner::Kind top = Scanner::Object;
    walk.scanner.start(&top);
    CnfJsonTextFields root(&walk, walk.scanner.position());
    const bool filled = CnfJsonFill::root(root, assembler, error);
    *needsDocument = walk.needsDocument;
    return filled;
}

CnfJsonTextConfig::CnfJsonTextConfig(const QString& fileName, const QByteArray& text,
                                     bool topIsObject, const CnfJsonTextFields::TopMembers& top)
    : CnfNative(fileName)
    , d(new CnfJsonTextConfigPrivate)
{
    d->text = text;
    d->topIsObject = topIsObject;
    d->top = top;
}

CnfJsonTextConfig::~CnfJsonTextConfig() = default;

QSharedPointer<CnfNative> CnfJsonTextConfig::load(const QByteArray& data, const QString& fileName,
                                                  QString* error)
{
    Scanner scanner(data);
    Scanner::Kind top = Scanner::Object;
    // The members of a top-level object are kept as they are passed, for
    // the fill to take without walking over them again.
    CnfJsonTextFields::TopMembers members;
    int count = 0;
    const auto keep = [&](int index, const Scanner::Key& key, int offset) {
        members.keep(index, key, offset);
        count = index + 1;
        return true;
    };
    if (scanner.start(&top) && (top == Scanner::Object ? scanner.members(0, keep) : scanner.skip(0))) {
        if (top == Scanner::Object)
            members.close(count, scanner.position());
        if (scanner.atEnd()) {
            return QSharedPointer<CnfNative>(
                new CnfJsonTextConfig(fileName, data, top == Scanner::Object, members));
        }
    }

    // Where the text was refused, the library's complaint comes from a copy
    // in which every value wholly before the last one of its array or
    // object is blanked: the same syntax up to the fault at the same
    // offsets, but only a few values for the library to hold.
    QByteArray reduced(data.constData(), data.size());
    Scanner blanking(data);
    blanking.setBlankCopy(&reduced);
    if (blanking.start(&top) && blanking.skip(0))
        blanking.atEnd();
    qCDebug(lcCnfJson, "%s: offset %d: the JSON library reads the controller file",
            qPrintable(fileName), blanking.refusedAt());
    QJsonParseError parseError;
    QJsonDocument::fromJson(reduced, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = CnfJsonConfig::syntaxError(fileName, parseError);
        return QSharedPointer<CnfNative>();
    }
    // Text that the library reads and the scanner does not: the document
    // of the whole of it is filled from.
    qCDebug(lcCnfJson, "%s: the JSON library accepts the text that the controller reader refused",
            qPrintable(fileName));
    reduced.clear();
    return CnfJsonConfig::loadDocument(data, fileName, error);
}

bool CnfJsonTextConfig::fillController(CnfController* controller) const
{
    bool needsDocument = false;
    const bool filled
        = CnfAssembler::fillController(controller, [&](CnfAssembler* assembler, QString* error) {
              return d->fill(assembler, error, &needsDocument);
          });
    if (!needsDocument)
        return filled;
    qCDebug(lcCnfJson, "%s: the JSON library reads the controller file to fill a controller",
            qPrintable(fileName()));
    const QJsonDocument document = QJsonDocument::fromJson(d->text);
    return CnfAssembler::fillController(controller, [&](CnfAssembler* assembler, QString* error) {
        return CnfJsonConfig::fill(document, assembler, error);
    });
}
