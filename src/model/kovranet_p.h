#ifndef KOVRANET_P_H
#define KOVRANET_P_H

#include "kovranet.h"
#include "kovraregistry_p.h"

#include <QString>

// The net's record: its registries and the graph-wide defaults. Code outside
// the net reaches the registries through KovraRegistry::of().
class KovraNetPrivate
{
public:
    static KovraNetPrivate* get(KovraNet* q) { return q ? q->d : nullptr; }

    void setError(const QString& message) { error = message; }

    KovraRegistry registry;
    QString error;
    QString name;
    int defaultCapacity = 1800;
    int defaultIntensity = 600;
    int cycleTime = 100;
    // True while loadTesmo() runs an import.
    bool importing = false;
};

#endif // KOVRANET_P_H
