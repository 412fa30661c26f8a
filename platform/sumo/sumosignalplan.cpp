#include "sumosignalplan_p.h"

#include "sumonetdata_p.h"

#include <cmath>

namespace Tesmo {

namespace {

const double secondsLimit = 1e9;

SumoController::Kind programKind(const QString& type)
{
    if (type.isEmpty() || type == QLatin1String("static"))
        return SumoController::FixedTime;
    if (type == QLatin1String("off"))
        return SumoController::Off;
    // actuated, delay_based, NEMA and SUMO's self-organising kinds all
    // adapt the phases to the traffic.
    return SumoController::Actuated;
}

} // namespace

QChar SumoSignalPlan::normalised(QChar state)
{
    switch (state.unicode()) {
    case 'G':
        return QLatin1Char('G');
    case 'g':
        return QLatin1Char('g');
    case 'y':
    case 'Y':
        return QLatin1Char('y');
    case 'u':
        return QLatin1Char('u');
    case 'r':
    case 's':
        return QLatin1Char('r');
    case 'o':
    case 'O':
        return QLatin1Char('o');
    default:
        return QChar();
    }
}

int SumoSignalPlan::wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double bounded = seconds < -secondsLimit ? -secondsLimit : (seconds > secondsLimit ? secondsLimit : seconds);
    return int(std::floor(bounded + 0.5));
}

SumoController SumoSignalPlan::convert(const SumoTlLogicRecord& logic, const QVector<QString>& groupStates)
{
    SumoController controller;
    controller.setSumoId(logic.id);
    controller.setProgramId(logic.programId);
    controller.setSumoType(logic.type.isEmpty() ? QStringLiteral("static") : logic.type);
    controller.setKind(programKind(logic.type));
    controller.setOffset(wholeSeconds(logic.offset));

    const int phaseCount = logic.phases.size();
    // Whole seconds on the cycle's time line: each phase ends at the rounded
    // sum of the durations up to it.
    QVector<int> durations(phaseCount);
    double elapsed = 0.0;
    int previousEnd = 0;
    for (int i = 0; i < phaseCount; ++i) {
        elapsed += logic.phases.at(i).duration;
        const int end = wholeSeconds(elapsed);
        durations[i] = end - previousEnd;
        previousEnd = end;
    }
    controller.setCycle(previousEnd);

    // Which signal groups are green in each phase ("G" protected or "g"
    // permissive), and which phases are transitions (a yellow or
    // red-yellow, or nothing green).
    QVector<QVector<bool>> green(phaseCount, QVector<bool>(groupStates.size(), false));
    QVector<QVector<bool>> protectedGreen(phaseCount, QVector<bool>(groupStates.size(), false));
    QVector<bool> transition(phaseCount, false);
    for (int p = 0; p < phaseCount; ++p) {
        bool anyGreen = false;
        for (int g = 0; g < groupStates.size(); ++g) {
            const QChar state = p < groupStates.at(g).size() ? groupStates.at(g).at(p) : QChar();
            protectedGreen[p][g] = state == QLatin1Char('G');
            green[p][g] = protectedGreen[p][g] || state == QLatin1Char('g');
            anyGreen = anyGreen || green[p][g];
            if (state == QLatin1Char('y') || state == QLatin1Char('u'))
                transition[p] = true;
        }
        if (!anyGreen)
            transition[p] = true;
    }

    // A phase without yellow starts a stage where some signal group gets a
    // green that it did not have as a protected green in the phase before:
    // it turns green, or its permissive green becomes protected (a
    // protected left turn after the through movement's yellow).
    QVector<int> starts;
    for (int p = 0; p < phaseCount && phaseCount > 1; ++p) {
        if (transition[p])
            continue;
        const int previous = (p + phaseCount - 1) % phaseCount;
        for (int g = 0; g < groupStates.size(); ++g) {
            if ((green[p][g] && !green[previous][g]) || (protectedGreen[p][g] && !protectedGreen[previous][g])) {
                starts.append(p);
                break;
            }
        }
    }
    // Green that never changes (one phase repeated) is a single stage.
    if (starts.isEmpty()) {
        for (int p = 0; p < phaseCount; ++p) {
            if (!transition[p]) {
                starts.append(p);
                break;
            }
        }
    }

    QList<SumoStage> stages;
    QVector<int> transitions;
    for (int s = 0; s < starts.size(); ++s) {
        const int first = starts.at(s);
        const int next = s + 1 < starts.size() ? starts.at(s + 1) : starts.first() + phaseCount;
        int greenTime = 0;
        int transitionTime = 0;
        bool inTransition = false;
        for (int i = first; i < next; ++i) {
            const int p = i % phaseCount;
            bool subset = true;
            for (int g = 0; g < groupStates.size() && subset; ++g)
                subset = !green[p][g] || green[first][g];
            if (i > first && (transition[p] || !subset))
                inTransition = true;
            if (inTransition)
                transitionTime += durations.at(p);
            else
                greenTime += durations.at(p);
        }
        SumoStage stage;
        QList<int> groups;
        for (int g = 0; g < groupStates.size(); ++g) {
            if (green[first][g])
                groups.append(g + 1);
        }
        stage.setGreenSignalGroups(groups);
        stage.setGreenTime(greenTime);
        stage.setName(logic.phases.at(first).name);
        const double minDur = logic.phases.at(first).minDur;
        stage.setHasMinDuration(!std::isnan(minDur));
        stage.setMinLength(std::isnan(minDur) ? greenTime : wholeSeconds(minDur));
        stages.append(stage);
        transitions.append(transitionTime);
    }
    // The transition after a stage leads into the next one.
    for (int s = 0; s < stages.size(); ++s)
        stages[s].setInterstage(transitions.at((s + stages.size() - 1) % stages.size()));
    controller.setStages(stages);
    return controller;
}

} // namespace Tesmo
