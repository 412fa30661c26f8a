#ifndef CNFTEXTCONFIG_P_H
#define CNFTEXTCONFIG_P_H

#include "cnfnative.h"
#include "cnftextdocument_p.h"

#include <QCoreApplication>
#include <QScopedPointer>

class CnfTextConfigPrivate;

// A loaded ".cnf" file. Its statements were checked for shape when it was
// loaded; filling a controller checks their values and references and names
// the line of the first fault.
class CnfTextConfig : public CnfNative
{
    Q_DECLARE_TR_FUNCTIONS(CnfTextConfig)
public:
    CnfTextConfig(const QString& fileName, const CnfTextDocument& document);
    ~CnfTextConfig() override;

    bool fillController(CnfController* controller) const override;

private:
    QScopedPointer<CnfTextConfigPrivate> d;
};

#endif // CNFTEXTCONFIG_P_H
