#ifndef CNFJSONCONFIG_P_H
#define CNFJSONCONFIG_P_H

#include "cnfnative.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QScopedPointer>

class CnfJsonConfigPrivate;

// A loaded ".json" controller file. Its JSON syntax was checked when it was
// loaded; filling a controller checks the fields and names the JSON path of
// the first fault (programs[1].phases[0].length).
class CnfJsonConfig : public CnfNative
{
    Q_DECLARE_TR_FUNCTIONS(CnfJsonConfig)
public:
    CnfJsonConfig(const QString& fileName, const QJsonDocument& document);
    ~CnfJsonConfig() override;

    bool fillController(CnfController* controller) const override;

private:
    QScopedPointer<CnfJsonConfigPrivate> d;
};

#endif // CNFJSONCONFIG_P_H
