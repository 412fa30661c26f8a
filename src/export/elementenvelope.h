#ifndef ELEMENTENVELOPE_H
#define ELEMENTENVELOPE_H

#include <QJsonObject>
#include <QPoint>
#include <QString>

namespace Kovra {

// Builds the JSON object of one node, crossroad or edge in either of its two
// forms.
//
// Element form (the graph document): the object is an element of the graph
// editor. It carries "group", the five constant flags, "position" for nodes
// and crossroads, "classes" for nodes and edges, and the data keys in a
// separate "data" object.
//
// Flat form (the execution document): the data keys stand in the object
// itself; nodes and crossroads keep "group" and "position" beside them, an
// edge record holds its data keys only.
//
// The writer of each kind puts its data keys into data() and returns take().
class ElementEnvelope
{
public:
    enum Kind { Node, Crossroad, Edge };

    // `position` is the graph position of a node or crossroad; an edge has
    // none and ignores it.
    ElementEnvelope(Kind kind, bool flat, const QPoint& position = QPoint());

    bool isFlat() const { return m_flat; }

    // The object that receives the data keys: the "data" object in element
    // form, the result itself in flat form.
    QJsonObject& data() { return m_flat ? m_result : m_data; }

    // "classes" of a node or edge element. A crossroad element has no
    // "classes" and the flat form writes none, so both ignore it.
    void setClasses(const QString& classes);

    // The finished object; the envelope is left empty.
    QJsonObject take();

private:
    Kind m_kind;
    bool m_flat;
    QJsonObject m_result;
    QJsonObject m_data;
};

} // namespace Kovra

#endif // ELEMENTENVELOPE_H
