#ifndef KOVRANET_H
#define KOVRANET_H

#include "kovra_export.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace Tesmo {
class Network;
class TrafficState;
} // namespace Tesmo

class KovraNode;
class KovraNetPrivate;
class QIODevice;

// The graph of one road network: the root object that owns every node, edge,
// crossroad and route. A host creates one net, fills it with loadTesmo(),
// may adjust intensities and writes it out with toJson() or toExecJson().
//
// Ownership: the net's nodes, edges, crossroads and routes are its children
// and the net deletes them (clear(), loadTesmo(), its destructor). A host
// may still delete one of them itself; the net then forgets it. The edges
// at a deleted node leave the graph (they stay children of the net until
// it is destroyed) and the node drops out of the route traces; a deleted edge
// leaves its nodes; the nodes of a deleted crossroad are left without one,
// so that their stop lines are written as bottlenecks. The graph stays
// whole and can be written or destroyed as before.
//
// loadTesmo() and clear() called while an import runs (from a slot of
// warning(), say) refuse with false and the reason in errorString(), so
// that the graph is not pulled away under the import.
class KOVRA_EXPORT KovraNet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KovraNet)
public:
    explicit KovraNet(QObject* parent = nullptr);
    ~KovraNet() override;

    QString name();
    void setName(const QString& name);

    // Reason of the last failed import or document write; empty after a
    // successful import.
    QString errorString();

    int defaultCapacity();
    int defaultIntensity();
    void setDefaultIntensity(int intensity);
    int cycleTime();

    // The node that stands for the road-network object `id`: the one
    // registered last under `id`, else the node of the stop line that `id`
    // is an alias of; null when there is neither.
    KovraNode* node(int id);
    // Every node registered under `id`, the most recently registered first.
    QList<KovraNode*> nodes(int id);

    // Deletes the whole graph; name, error string and defaults stay. False,
    // leaving everything as it is, while an import runs.
    bool clear();

    // Replaces the graph with the one built from `network`; false with the
    // reason in errorString() when the import fails or another import is
    // still running. `state` may be null.
    bool loadTesmo(Tesmo::Network* network, const QString& configDir,
                   Tesmo::TrafficState* state = nullptr);

    // Sets the intensity of the node that stands for the road-network object
    // `id`; for a stop line that shares another stop line's node the value is
    // added to that node instead.
    void setIntensity(int id, int intensity);
    // Balances the intensities of stop lines and bottlenecks against each
    // other and derives portions where none are known.
    void fixIntensities();

    // The graph document for the graph editor, indented UTF-8 JSON.
    QByteArray toJson();
    // The execution document of the junction `tlId`, or of all junctions for
    // 0; empty when `tlId` names no crossroad.
    QByteArray toExecJson(int tlId);

    // The same documents, written to `device` (open for writing) as they
    // are made, a few megabytes at a time: the bytes of toJson() and
    // toExecJson(), in little memory and of any size. False with the reason
    // in errorString() when the device takes no more bytes, is not open for
    // writing, or `tlId` names no crossroad (then nothing is written); what
    // was written before a failure stays on the device.
    bool writeJson(QIODevice* device);
    bool writeExecJson(QIODevice* device, int tlId);

signals:
    // A problem that does not stop an import, such as a junction whose
    // controller file is missing or broken.
    void warning(const QString& msg);
    // Emitted right after every warning(), with the same text and the
    // controller reader's precise reason where the text does not hold it
    // ("dat00012.cnf:14: unknown statement 'cylce' in program '1'" behind
    // "Cannot parse configuration file .../dat00012.cnf"); `detail` is empty
    // otherwise. A host that prints warnings connects to one of the two.
    void detailedWarning(const QString& msg, const QString& detail);

private:
    friend class KovraNetPrivate;
    KovraNetPrivate* d;
};

#endif // KOVRANET_H
