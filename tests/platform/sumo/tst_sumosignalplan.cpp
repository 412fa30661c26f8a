#include "sumonetdata_p.h"
#include "sumosignalplan_p.h"

#include <QtTest>

using namespace Tesmo;

namespace {

// A program from "duration:state" texts, states given per signal group.
SumoTlLogicRecord program(const QString& type, const QStringList& phases)
{
    SumoTlLogicRecord logic;
    logic.id = QStringLiteral("tl");
    logic.type = type;
    logic.programId = QStringLiteral("0");
    for (const QString& text : phases) {
        const QStringList parts = text.split(QLatin1Char(':'));
        SumoPhaseRecord phase;
        phase.duration = parts.at(0).toDouble();
        phase.state = parts.at(1);
        if (parts.size() > 2)
            phase.minDur = parts.at(2).toDouble();
        logic.phases.append(phase);
    }
    return logic;
}

// The states of each signal group over the phases (one group per column).
QVector<QString> columns(const SumoTlLogicRecord& logic)
{
    QVector<QString> result;
    const int groups = logic.phases.isEmpty() ? 0 : logic.phases.first().state.size();
    for (int g = 0; g < groups; ++g) {
        QString column;
        for (const SumoPhaseRecord& phase : logic.phases)
            column.append(SumoSignalPlan::normalised(phase.state.at(g)));
        result.append(column);
    }
    return result;
}

// "greens/green/interstage/min" of every stage, e.g. "1 2/42/3/42".
QStringList describe(const SumoController& controller)
{
    QStringList result;
    for (const SumoStage& stage : controller.stages()) {
        QStringList groups;
        for (int group : stage.greenSignalGroups())
            groups.append(QString::number(group));
        result.append(QStringLiteral("%1/%2/%3/%4")
                          .arg(groups.join(QLatin1Char(' ')), QString::number(stage.greenTime()),
                               QString::number(stage.interstage()), QString::number(stage.minLength())));
    }
    return result;
}

} // namespace

class tst_SumoSignalPlan : public QObject
{
    Q_OBJECT

private slots:
    void stages_data();
    void stages();
    void kinds_data();
    void kinds();
    void minimumDuration();
    void normalisedStates();
};

void tst_SumoSignalPlan::stages_data()
{
    QTest::addColumn<QStringList>("phases");
    QTest::addColumn<int>("cycle");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two stages with yellow")
        << QStringList{"42:GGrr", "3:yyrr", "42:rrGG", "3:rryy"} << 90
        << QStringList{"1 2/42/3/42", "3 4/42/3/42"};
    // Pedestrians stop first while the vehicles keep green: still green.
    QTest::newRow("pedestrian clearance stays green")
        << QStringList{"37:GGG", "5:GGr", "3:yyr", "37:rrr"} << 82
        << QStringList{"1 2 3/42/40/42"};
    QTest::newRow("yellow and all-red lead into the next stage")
        << QStringList{"30:Gr", "3:yr", "2:rr", "25:rG", "3:ry", "2:rr"} << 65
        << QStringList{"1/30/5/30", "2/25/5/25"};
    // A program that starts in the middle of a transition: the leading
    // phases belong to the transition after the last stage.
    QTest::newRow("program starting with yellow")
        << QStringList{"3:yr", "30:rG", "3:ry", "40:Gr"} << 76
        << QStringList{"2/30/3/30", "1/40/3/40"};
    // An added arrow turns a signal group green: a stage of its own, with
    // no interstage before it.
    QTest::newRow("leading tram signal")
        << QStringList{"5:rG", "35:GG", "3:yy", "20:rr"} << 63
        << QStringList{"2/5/23/5", "1 2/35/0/35"};
    QTest::newRow("single phase") << QStringList{"60:GG"} << 60 << QStringList{"1 2/60/0/60"};
    QTest::newRow("no green at all") << QStringList{"10:rr", "10:yy"} << 20 << QStringList();
    // Fractions of a second are rounded on the cycle's time line, so the
    // stages add up to the rounded cycle.
    QTest::newRow("fractional durations")
        << QStringList{"30.4:Gr", "3.4:yr", "30.4:rG", "3.4:ry"} << 68
        << QStringList{"1/30/4/30", "2/30/4/30"};
    QTest::newRow("no phases") << QStringList() << 0 << QStringList();
    // The left turn keeps its permissive green through the yellow of the
    // through movement and then gets a protected green: that phase starts a
    // stage of its own, and only the yellows are interstage.
    QTest::newRow("protected left after permissive green")
        << QStringList{"31:Gg", "4:yg", "6:rG", "4:ry"} << 45
        << QStringList{"1 2/31/4/31", "2/6/4/6"};
    QTest::newRow("protected lefts on both roads")
        << QStringList{"33:Ggrr", "3:ygrr", "6:rGrr", "3:ryrr", "33:rrGg", "3:rryg", "6:rrrG", "3:rrry"} << 90
        << QStringList{"1 2/33/3/33", "2/6/3/6", "3 4/33/3/33", "4/6/3/6"};
    // A protected green that turns permissive is no new stage.
    QTest::newRow("protected green turning permissive")
        << QStringList{"20:Gr", "10:gr", "3:yr", "30:rG", "3:ry"} << 66
        << QStringList{"1/30/3/30", "2/30/3/30"};
}

void tst_SumoSignalPlan::stages()
{
    QFETCH(QStringList, phases);
    QFETCH(int, cycle);
    QFETCH(QStringList, expected);
    const SumoTlLogicRecord logic = program(QStringLiteral("static"), phases);
    const SumoController controller = SumoSignalPlan::convert(logic, columns(logic));
    QCOMPARE(describe(controller), expected);
    QCOMPARE(controller.cycle(), cycle);
    int total = 0;
    for (const SumoStage& stage : controller.stages())
        total += stage.fullLength();
    if (!controller.stages().isEmpty())
        QCOMPARE(total, cycle);

    // The interstages are exactly the yellow and all-red time of the
    // program (checked where the durations are whole seconds).
    double transitions = 0.0;
    bool whole = true;
    for (const SumoPhaseRecord& phase : logic.phases) {
        whole = whole && phase.duration == std::floor(phase.duration);
        if (phase.state.contains(QLatin1Char('y')) || !phase.state.contains(QRegularExpression(QStringLiteral("[Gg]"))))
            transitions += phase.duration;
    }
    int interstages = 0;
    for (const SumoStage& stage : controller.stages())
        interstages += stage.interstage();
    if (whole && controller.stages().size() > 1)
        QCOMPARE(interstages, int(transitions));
}

void tst_SumoSignalPlan::kinds_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("static") << "static" << int(SumoController::FixedTime);
    QTest::newRow("missing type") << "" << int(SumoController::FixedTime);
    QTest::newRow("actuated") << "actuated" << int(SumoController::Actuated);
    QTest::newRow("delay_based") << "delay_based" << int(SumoController::Actuated);
    QTest::newRow("NEMA") << "NEMA" << int(SumoController::Actuated);
    QTest::newRow("off") << "off" << int(SumoController::Off);
}

void tst_SumoSignalPlan::kinds()
{
    QFETCH(QString, type);
    QFETCH(int, kind);
    SumoTlLogicRecord logic = program(type, {"30:G", "3:y"});
    logic.offset = -12.6;
    const SumoController controller = SumoSignalPlan::convert(logic, columns(logic));
    QCOMPARE(int(controller.kind()), kind);
    QCOMPARE(controller.sumoType(), type.isEmpty() ? QStringLiteral("static") : type);
    QCOMPARE(controller.sumoId(), QStringLiteral("tl"));
    QCOMPARE(controller.offset(), -13);
}

void tst_SumoSignalPlan::minimumDuration()
{
    const SumoTlLogicRecord logic = program(QStringLiteral("actuated"), {"31:Gr:5", "4:yr", "20:rG", "4:ry"});
    const QList<SumoStage> stages = SumoSignalPlan::convert(logic, columns(logic)).stages();
    QCOMPARE(stages.size(), 2);
    QVERIFY(stages.at(0).hasMinDuration());
    QCOMPARE(stages.at(0).minLength(), 5);
    QCOMPARE(stages.at(0).greenTime(), 31);
    // Without minDur the stage may not be shorter than SUMO runs it.
    QVERIFY(!stages.at(1).hasMinDuration());
    QCOMPARE(stages.at(1).minLength(), 20);
}

void tst_SumoSignalPlan::normalisedStates()
{
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('g')), QChar(QLatin1Char('g')));
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('G')), QChar(QLatin1Char('G')));
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('Y')), QChar(QLatin1Char('y')));
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('s')), QChar(QLatin1Char('r')));
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('O')), QChar(QLatin1Char('o')));
    QCOMPARE(SumoSignalPlan::normalised(QLatin1Char('u')), QChar(QLatin1Char('u')));
    QVERIFY(SumoSignalPlan::normalised(QLatin1Char('x')).isNull());
}

QTEST_GUILESS_MAIN(tst_SumoSignalPlan)
#include "tst_sumosignalplan.moc"
