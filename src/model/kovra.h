#ifndef KOVRA_H
#define KOVRA_H

#include "kovra_export.h"
#include "kovracrossroad.h"
#include "kovraedge.h"
#include "kovranet.h"
#include "kovranode.h"
#include "kovraroute.h"

#include <QJsonObject>
#include <QPoint>
#include <QPointF>

// A road-network point (metres, y axis up) as a graph point (decimetres,
// y axis down), each coordinate truncated toward zero.
KOVRA_EXPORT QPoint pt2kovra(const QPointF& point);

// {"x": x, "y": y} with integer values.
KOVRA_EXPORT QJsonObject pt2json(const QPoint& point);

#endif // KOVRA_H
