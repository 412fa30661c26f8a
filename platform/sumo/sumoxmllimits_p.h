#ifndef SUMOXMLLIMITS_P_H
#define SUMOXMLLIMITS_P_H

#include <QByteArray>
#include <QString>

namespace Tesmo {

// Looks over the text of a SUMO file before the XML reader parses it, for
// what would make the parse hang or take memory out of all proportion to
// the file: an element with a huge number of attributes (the XML reader
// compares every attribute with every other one) and internal entities
// whose references expand to far more text than the file holds. SUMO's own
// files have a few dozen attributes per element at most and no entities.
class SumoXmlLimits
{
public:
    // Attributes one element may have.
    static constexpr int maxAttributes = 1000;
    // Characters that all references to internal entities of one file may
    // expand to, together.
    static constexpr qint64 maxEntityExpansion = qint64(16) << 20;

    // False with "FILE:LINE: ... exceeds ..." in `*error` when `text`, the
    // content of `fileName`, breaks a limit.
    static bool check(const QByteArray& text, const QString& fileName, QString* error);
};

} // namespace Tesmo

#endif // SUMOXMLLIMITS_P_H
