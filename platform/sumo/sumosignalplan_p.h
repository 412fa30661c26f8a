#ifndef SUMOSIGNALPLAN_P_H
#define SUMOSIGNALPLAN_P_H

#include "tesmosumocontroller.h"

#include <QString>
#include <QVector>

namespace Tesmo {

struct SumoTlLogicRecord;

// Turns the phases of a SUMO <tlLogic> program into green stages. A phase
// without yellow starts a stage when some signal group gets a green in it
// that it did not have as a protected green before (it turns green, or its
// permissive green becomes protected); the phases after it that keep only
// some of its signal groups green (and show no yellow) add to its green
// time; the rest, from the first yellow or all-red phase up to the next
// stage, is the interstage that leads into that next stage. Durations are rounded to whole seconds
// on the cycle's time line, so that the stages add up to the rounded cycle.
class SumoSignalPlan
{
public:
    // A signal state of SUMO reduced to what the stages need: 'G' protected
    // green, 'g' permissive green, 'y' yellow ("y", "Y"), 'u' red-yellow, 'r' red ("r",
    // "s") or 'o' dark ("o", "O"); a null character for any other letter.
    static QChar normalised(QChar state);

    // `groupStates` holds, for signal group n at index n - 1, its normalised
    // state in every phase of `logic`.
    static SumoController convert(const SumoTlLogicRecord& logic, const QVector<QString>& groupStates);

    // Seconds as a whole number, rounded half up and kept to +-1e9 so that
    // sums stay within an int.
    static int wholeSeconds(double seconds);
};

} // namespace Tesmo

#endif // SUMOSIGNALPLAN_P_H
