/*
 * Turns two kinds of JSON document into lines of text that can be held against a stored listing,
 * and checks the documents' inner references separately. graph() and exec() build one head line
 * per route, element or record; members() fills that line with the simple members, and
 * appendObjectLists() puts lists of objects below it. graphViolations() and execViolations()
 * collect the ids in a first pass and look the references up in a second, gathering messages as
 * they go. compare() works on finished lines and reports the first difference. The functions share
 * no state, so their callers may use them in any order.
 */
#include "documentlisting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// `text` with every character outside printable ASCII as \uXXXX, so that
// icons from a symbol font show in a listing.
QString asciiOnly(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            result.append(c);
        else
            result.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return result;
}

// A member's value in a listing: plain where nothing can be mistaken,
// compact JSON otherwise.
QString valueText(const QJsonValue& value)
{
    // The class leaves out the space, the double quote, the comma and the equals sign, because
    // members() and traceText() use all but the quote as separators. So main-road stays bare,
    // while a value with a space in it keeps its JSON quotes. The + needs at least one character,
    // so an empty string shows as "" and not as nothing.
    static const QRegularExpression plain(QStringLiteral("^[!#-+\\--<>-~]+$"));
    QByteArray json;
    switch (value.type()) {
    case QJsonValue::String:
        if (plain.match(value.toString()).hasMatch())
            return value.toString();
        // QJsonDocument takes only an array or an object at its top, hence the wrapper. For the
        // text a b the JSON is ["a b"], 7 bytes long; mid(1, 5) below cuts off the brackets and
        // leaves "a b" with its quotes.
        json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        break;
    case QJsonValue::Array:
        // From members() an array gets here only when it is no list of objects, such as [1,2] or
        // []. asciiOnly() has to run on the finished JSON: run before it, its backslashes would be
        // escaped a second time.
        return asciiOnly(QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
    case QJsonValue::Object:
        return asciiOnly(QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    default:
        json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        break;
    }
    // A scalar as JSON gives it: wrapped in an array and unwrapped.
    return asciiOnly(QString::fromUtf8(json.mid(1, json.size() - 2)));
}

// Whether `value` is an array of objects, which a listing shows one object
// per line.
bool isObjectList(const QJsonValue& value)
{
    // all_of() is true for an empty range, so without this test an empty array would count as a
    // list of objects and vanish from the listing. As it is, members() shows it as key=[].
    if (!value.isArray() || value.toArray().isEmpty())
        return false;
    // Both iterators must come from the same array object, so the array is held in a local instead
    // of calling toArray() once for begin() and again for end().
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue& item) { return item.isObject(); });
}

// An object {"x": -117, "y": 92} gives (-117,92). The coordinates go through valueText(), so they
// look the same as numbers elsewhere in the listing.
QString positionText(const QJsonObject& position)
{
    return QStringLiteral("(%1,%2)").arg(valueText(position.value(QLatin1String("x"))),
                                         valueText(position.value(QLatin1String("y"))));
}

// "key=value" for every member of `object` but those in `skipped` and the
// lists of objects, in the order of their keys, which is also the
// documents' order.
QString members(const QJsonObject& object, const QStringList& skipped)
{
    QStringList parts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The exact counterpart of the test in appendObjectLists(): with the same `skipped`, a
        // member lands either on the line or below it, never on both. Change the two conditions
        // together, or members will be lost or shown twice.
        if (!skipped.contains(it.key()) && !isObjectList(it.value()))
            parts.append(it.key() + QLatin1Char('=') + valueText(it.value()));
    }
    return parts.join(QLatin1Char(' '));
}

// The lists of objects of `object`, one indented line per object under the
// line of `object`, and theirs under theirs.
void appendObjectLists(const QJsonObject& object, const QStringList& skipped, const QString& indent,
                       QStringList* lines)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (skipped.contains(it.key()) || !isObjectList(it.value()))
            continue;
        const QJsonArray items = it.value().toArray();
        for (const QJsonValue& item : items) {
            // `skipped` holds for the outermost object only. The objects in a list, and those
            // nested in them, are shown with all their members, so the id of an edge below a
            // record is still listed although exec() skips the record's own id.
            const QString rest = members(item.toObject(), QStringList());
            lines->append(indent + it.key() + (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest));
            // The recursion ends at objects without lists of objects. Each level adds two spaces:
            // items of an element are indented by two, the items inside them by four.
            appendObjectLists(item.toObject(), QStringList(), indent + QStringLiteral("  "), lines);
        }
    }
}

// Leaves out the separating space when there is nothing to add; a trailing space would count as a
// difference in compare().
QString line(const QString& head, const QString& rest)
{
    return rest.isEmpty() ? head : head + QLatin1Char(' ') + rest;
}

// Two stops n1 (dist 0, time 0) and n2 (dist 120, time 9) give n1@0/0,n2@120/9. The order is that
// of the array, so a changed order of stops shows up as a changed line. An empty trace gives an
// empty string.
QString traceText(const QJsonArray& trace)
{
    QStringList stops;
    for (const QJsonValue& value : trace) {
        const QJsonObject stop = value.toObject();
        stops.append(QStringLiteral("%1@%2/%3").arg(stop.value(QLatin1String("nodeId")).toString(),
                                                    valueText(stop.value(QLatin1String("dist"))),
                                                    valueText(stop.value(QLatin1String("time")))));
    }
    return stops.join(QLatin1Char(','));
}

// Builds the head from the parts that identify an element, then adds the remaining members of its
// "data" and last the classes. An edge from a to b starts with "edge e1 a>b", a node with its own
// type, its id and, where there is one, its position. Of the members outside "data" only the
// group, the position and the classes are used here; the editor flags are left to
// graphViolations().
void appendElement(const QJsonObject& element, QStringList* lines)
{
    const QJsonObject data = element.value(QLatin1String("data")).toObject();
    const bool isEdge = element.value(QLatin1String("group")).toString() == QLatin1String("edges");
    QString head = isEdge ? QStringLiteral("edge") : data.value(QLatin1String("type")).toString();
    head += QLatin1Char(' ') + data.value(QLatin1String("id")).toString();
    if (isEdge) {
        head += QLatin1Char(' ') + data.value(QLatin1String("source")).toString() + QLatin1Char('>')
            + data.value(QLatin1String("target")).toString();
    }
    if (element.contains(QLatin1String("position")))
        head += QLatin1Char(' ') + positionText(element.value(QLatin1String("position")).toObject());
    // The same list goes to members() and to appendObjectLists(), which keeps the two in step
    // about what the head already covers.
    const QStringList skipped{QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("source"),
                              QStringLiteral("target")};
    QString rest = members(data, skipped);
    const QString classes = element.value(QLatin1String("classes")).toString();
    if (!classes.isEmpty())
        rest += QStringLiteral(" classes=") + valueText(classes);
    // The element's own line has to be appended before its lists, since a reader tells what the
    // indented lines belong to only by the line above them.
    lines->append(line(head, rest));
    appendObjectLists(data, skipped, QStringLiteral("  "), lines);
}

// Does not report bad input: text that is no JSON, or whose top is no object, gives an empty
// object. graph() then returns the bare line "graph" and exec() no line at all, while the two
// violation functions answer "no content" and "no records".
QJsonObject parse(const QByteArray& document)
{
    return QJsonDocument::fromJson(document).object();
}

// Records `id` in `ids` as a side effect, so call it exactly once per element. An id used three
// times gives two messages, one for each use after the first. An empty id gets its own message
// each time and is never called a repeat.
void checkUnique(const QString& id, QSet<QString>* ids, QStringList* violations)
{
    if (id.isEmpty())
        violations->append(QStringLiteral("an element without id"));
    else if (ids->contains(id))
        violations->append(QStringLiteral("id %1 is used twice").arg(id));
    ids->insert(id);
}

} // namespace

QStringList DocumentListing::graph(const QByteArray& document)
{
    const QJsonObject root = parse(document);
    // The time stamps are left out because they differ from run to run and would make every
    // comparison fail. "content" and "routes" follow as lines of their own.
    QStringList lines{line(QStringLiteral("graph"),
                           members(root, {QStringLiteral("createdAt"), QStringLiteral("updatedAt"),
                                          QStringLiteral("content"), QStringLiteral("routes")}))};
    const QJsonArray routes = root.value(QLatin1String("routes")).toArray();
    for (const QJsonValue& value : routes) {
        // The route's points restate its trace; invariants() holds them to it.
        const QJsonObject route = value.toObject();
        // Both directions are printed even when they are empty, so a route that loses its way back
        // still changes its line.
        const QJsonObject trace = route.value(QLatin1String("trace")).toObject();
        lines.append(line(QStringLiteral("route ") + valueText(route.value(QLatin1String("routeName"))),
                          members(route, {QStringLiteral("routeName"), QStringLiteral("trace"),
                                          QStringLiteral("points")})
                              + QStringLiteral(" trace.forward=") + traceText(trace.value(QLatin1String("forward")).toArray())
                              + QStringLiteral(" trace.back=") + traceText(trace.value(QLatin1String("back")).toArray())));
    }
    // The elements keep the order of the array. Two documents with the same elements in another
    // order therefore have different listings.
    const QJsonArray content = root.value(QLatin1String("content")).toArray();
    for (const QJsonValue& element : content)
        appendElement(element.toObject(), &lines);
    return lines;
}

QStringList DocumentListing::exec(const QByteArray& document)
{
    QStringList lines;
    // Unlike the elements of a graph document, a record here has its type, id and position
    // directly in it, with no inner "data" object, which is why appendElement() cannot be used.
    const QJsonArray records = parse(document).value(QLatin1String("data")).toArray();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        QString head = record.value(QLatin1String("type")).toString() + QLatin1Char(' ')
            + record.value(QLatin1String("id")).toString();
        if (record.contains(QLatin1String("position")))
            head += QLatin1Char(' ') + positionText(record.value(QLatin1String("position")).toObject());
        // "group" is dropped from the line because it says the same for every valid record;
        // execViolations() checks that it is "nodes".
        const QStringList skipped{QStringLiteral("type"), QStringLiteral("id"), QStringLiteral("group"),
                                  QStringLiteral("position")};
        lines.append(line(head, members(record, skipped)));
        appendObjectLists(record, skipped, QStringLiteral("  "), &lines);
    }
    return lines;
}

QStringList DocumentListing::graphViolations(const QByteArray& document)
{
    QStringList violations;
    const QJsonObject root = parse(document);
    const QJsonArray content = root.value(QLatin1String("content")).toArray();
    // An empty content ends the check at once. This is also the answer to input that could not be
    // parsed, so a broken document cannot pass as one without violations.
    if (content.isEmpty())
        return {QStringLiteral("no content")};

    QSet<QString> ids;
    QSet<QString> nodes;
    QSet<QString> crossroads;
    // This pass only fills the sets. The references are looked up in a second pass, because an
    // element may name a node that comes later in the array.
    for (const QJsonValue& value : content) {
        const QJsonObject element = value.toObject();
        const QJsonObject data = element.value(QLatin1String("data")).toObject();
        const QString id = data.value(QLatin1String("id")).toString();
        // Nodes and edges share one set of ids here, so an edge may not reuse the id of a node.
        checkUnique(id, &ids, &violations);
        // What every element tells the editor the same way.
        if (!element.value(QLatin1String("grabbable")).toBool() || !element.value(QLatin1String("selectable")).toBool()
            || element.value(QLatin1String("locked")).toBool(true) || element.value(QLatin1String("removed")).toBool(true)
            || element.value(QLatin1String("selected")).toBool(true))
            violations.append(QStringLiteral("%1: unusual editor flags").arg(id));
        if (element.value(QLatin1String("group")).toString() == QLatin1String("nodes")) {
            // A set holds a repeated id once, so the sizes compared with the counts below are
            // numbers of different ids.
            nodes.insert(id);
            if (data.value(QLatin1String("type")).toString() == QLatin1String("crossRoad"))
                crossroads.insert(id);
        }
    }
    // A missing or non-integer count is read as -1, which no size can equal, so it is reported
    // even for a document without nodes.
    if (root.value(QLatin1String("nodeCount")).toInt(-1) != nodes.size())
        violations.append(QStringLiteral("nodeCount %1, but %2 nodes").arg(root.value(QLatin1String("nodeCount")).toInt(-1))
                              .arg(nodes.size()));
    if (root.value(QLatin1String("crossCount")).toInt(-1) != crossroads.size())
        violations.append(QStringLiteral("crossCount %1, but %2 crossroads")
                              .arg(root.value(QLatin1String("crossCount")).toInt(-1)).arg(crossroads.size()));

    for (const QJsonValue& value : content) {
        const QJsonObject data = value.toObject().value(QLatin1String("data")).toObject();
        const QString id = data.value(QLatin1String("id")).toString();
        for (const char* end : {"source", "target"}) {
            // Only members that are present are looked up, which lets nodes, having neither end,
            // go through the same loop as edges.
            if (data.contains(QLatin1String(end)) && !nodes.contains(data.value(QLatin1String(end)).toString()))
                violations.append(QStringLiteral("edge %1: its %2 is no node").arg(id, QLatin1String(end)));
        }
        if (data.contains(QLatin1String("parent")) && !crossroads.contains(data.value(QLatin1String("parent")).toString()))
            violations.append(QStringLiteral("%1: its parent is no crossroad").arg(id));
    }

    const QJsonArray routes = root.value(QLatin1String("routes")).toArray();
    for (const QJsonValue& value : routes) {
        const QJsonObject route = value.toObject();
        const QString name = valueText(route.value(QLatin1String("routeName")));
        const QJsonObject trace = route.value(QLatin1String("trace")).toObject();
        const QJsonObject points = route.value(QLatin1String("points")).toObject();
        for (const char* direction : {"forward", "back"}) {
            // Filled anew for each direction, so a point of the way back cannot be matched with a
            // stop of the way out.
            QHash<QString, QJsonObject> stops;
            const QJsonArray traced = trace.value(QLatin1String(direction)).toArray();
            for (const QJsonValue& stop : traced) {
                const QString node = stop.toObject().value(QLatin1String("nodeId")).toString();
                if (!nodes.contains(node))
                    violations.append(QStringLiteral("route %1: %2 is no node").arg(name, node));
                stops.insert(node, stop.toObject());
            }
            // Every point is a stop of the trace, with the trace's distance
            // and time.
            const QJsonArray routePoints = points.value(QLatin1String(direction)).toArray();
            for (const QJsonValue& pointValue : routePoints) {
                // The name of the direction occurs twice on the path to a point:
                // points.forward[i].forward holds the id and, under "carriages", the dist and
                // time.
                const QJsonObject carriage = pointValue.toObject().value(QLatin1String(direction)).toObject();
                const QString node = carriage.value(QLatin1String("id")).toString();
                const QJsonObject at = carriage.value(QLatin1String("carriages")).toObject();
                const QJsonObject stop = stops.value(node);
                // For a node that is not on the trace value() returns an empty object. That needs
                // its own test: if the point had no dist and time either, both sides would be
                // undefined and compare as equal. The check runs one way only; a stop of the trace
                // without a point is not reported.
                if (stop.isEmpty() || stop.value(QLatin1String("dist")) != at.value(QLatin1String("dist"))
                    || stop.value(QLatin1String("time")) != at.value(QLatin1String("time")))
                    violations.append(QStringLiteral("route %1: point %2 is not on its trace").arg(name, node));
            }
        }
    }
    return violations;
}

QStringList DocumentListing::execViolations(const QByteArray& document)
{
    QStringList violations;
    const QJsonArray records = parse(document).value(QLatin1String("data")).toArray();
    if (records.isEmpty())
        return {QStringLiteral("no records")};
    QSet<QString> ids;
    QSet<QString> crossroads;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString id = record.value(QLatin1String("id")).toString();
        checkUnique(id, &ids, &violations);
        if (record.value(QLatin1String("group")).toString() != QLatin1String("nodes"))
            violations.append(QStringLiteral("%1: not in the group of nodes").arg(id));
        if (record.value(QLatin1String("type")).toString() == QLatin1String("crossRoad"))
            crossroads.insert(id);
    }
    // Edge ids are kept apart from record ids, so an edge may share an id with a record, but not
    // with another edge, even one below a different record.
    QSet<QString> edgeIds;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString id = record.value(QLatin1String("id")).toString();
        if (record.contains(QLatin1String("parent")) && !crossroads.contains(record.value(QLatin1String("parent")).toString()))
            violations.append(QStringLiteral("%1: its parent is no crossroad").arg(id));
        const QJsonArray edges = record.value(QLatin1String("edges")).toArray();
        for (const QJsonValue& edgeValue : edges) {
            const QJsonObject edge = edgeValue.toObject();
            const QString edgeId = edge.value(QLatin1String("id")).toString();
            checkUnique(edgeId, &edgeIds, &violations);
            for (const char* end : {"source", "target"}) {
                // An edge may end at any record, whatever its type; only a parent has to be a
                // crossroad. `ids` is complete by now, so the order of the records does not
                // matter.
                if (!ids.contains(edge.value(QLatin1String(end)).toString()))
                    violations.append(QStringLiteral("edge %1: its %2 is no record").arg(edgeId, QLatin1String(end)));
            }
        }
    }
    return violations;
}

bool DocumentListing::compare(const QStringList& actual, const QString& expectedFile, QString* message)
{
    QFile file(expectedFile);
    QStringList expected;
    if (file.open(QIODevice::ReadOnly))
        expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives a, b and an empty string. The last one comes from the final line
    // feed and is no line of the listing.
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    if (actual == expected)
        return true;

    // Only the file name is kept, not its directory, so expected files with the same name in
    // different directories would overwrite each other's .actual file.
    const QString saved = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QFileInfo(expectedFile).fileName() + QStringLiteral(".actual"));
    QFile out(saved);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

    int at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    // The listing lines go into the message in one arg() call with several arguments, so a %5
    // inside a line is not taken for a place to fill in.
    const QString none = QStringLiteral("(no line)");
    *message = QStringLiteral("%1 differs first at line %2:\n  expected: %3\n  actual:   %4\nthe actual listing is in %5")
                   .arg(expectedFile)
                   .arg(at + 1)
                   .arg(at < expected.size() ? expected.at(at) : none, at < actual.size() ? actual.at(at) : none,
                        saved);
    return false;
}
