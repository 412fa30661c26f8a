#include "kovra.h"

#include "kovraarith_p.h"

QPoint pt2kovra(const QPointF& point)
{
    // Metres to decimetres, and the y axis turned downwards for the editor.
    return QPoint(Kovra::truncToInt(point.x() * 10.0), Kovra::truncToInt(-point.y() * 10.0));
}

QJsonObject pt2json(const QPoint& point)
{
    QJsonObject result;
    result.insert(QStringLiteral("x"), point.x());
    result.insert(QStringLiteral("y"), point.y());
    return result;
}
