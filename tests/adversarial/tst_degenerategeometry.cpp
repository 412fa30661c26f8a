// Geometry that no surveyor would draw: numbers that are not finite, huge
// or tiny ones, lanes of length zero and polylines that repeat their
// points. A number that is not finite is refused where the file is read;
// everything else is imported, and the documents hold finite numbers only.

#include "importrun.h"

#include "kovranet.h"

#include <QJsonArray>
#include <QtTest>

class TestDegenerateGeometry : public QObject
{
    Q_OBJECT

private slots:
    void nonFiniteNumbersAreRefused_data();
    void nonFiniteNumbersAreRefused();
    void extremeFiniteNumbers_data();
    void extremeFiniteNumbers();
    void zeroLengthsAndRepeatedPoints();
};

namespace {

const QString fixtureName = QStringLiteral("two-lane-groups.json");

void addReplacementRows()
{
    // Each row puts a value into one place of two-lane-groups.json.
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("changed");
}

// The fixture with `original` replaced by `changed` once; the line of the
// change (counted from 1) goes to `*line`.
QByteArray changedFixture(const QString& original, const QString& changed, int* line)
{
    QString text = QString::fromUtf8(ImportRun::readFixture(fixtureName));
    const int at = text.indexOf(original);
    if (at < 0)
        return QByteArray();
    text.replace(at, original.size(), changed);
    *line = text.leftRef(at).count(QLatin1Char('\n')) + 1;
    return text.toUtf8();
}

} // namespace

void TestDegenerateGeometry::nonFiniteNumbersAreRefused_data()
{
    addReplacementRows();
    QTest::newRow("node position") << "\"position\": [-100, 0]" << "\"position\": [-1e999, 0]";
    QTest::newRow("lane skeleton") << "\"skeleton\": [[-100, 1.75], [-10, 1.75]]"
                                   << "\"skeleton\": [[-100, 1.75], [-10, NaN]]";
    QTest::newRow("lane width") << "\"lane_group\": 1," << "\"lane_group\": 1, \"width\": 1e999,";
    QTest::newRow("lane width of 400 digits")
        << "\"lane_group\": 2," << "\"lane_group\": 2, \"width\": 1" + QString(400, QLatin1Char('0')) + ",";
    QTest::newRow("edge slope") << "\"start\": 1, \"end\": 2," << "\"start\": 1, \"end\": 2, \"slope\": -Infinity,";
    QTest::newRow("turn radius") << "\"from\": 11, \"to\": 21," << "\"from\": 11, \"to\": 21, \"turnRadius\": Infinity,";
    QTest::newRow("stop line position") << "\"stopLine\": { \"id\": 112 }"
                                        << "\"stopLine\": { \"id\": 112, \"position\": [0, -inf] }";
}

void TestDegenerateGeometry::nonFiniteNumbersAreRefused()
{
    // JSON has no text for NaN or an infinity, and a number too large for a
    // double is none either: the file is not read, and the message names
    // the file and the line.
    QFETCH(QString, original);
    QFETCH(QString, changed);
    int line = 0;
    const QByteArray json = changedFixture(original, changed, &line);
    QVERIFY(!json.isEmpty());

    ImportRun run;
    QVERIFY(!run.read(json, QStringLiteral("bad.json")));
    QVERIFY2(run.error().startsWith(QLatin1String("bad.json: ")), qPrintable(run.error()));
    QVERIFY2(run.error().contains(QStringLiteral("line %1,").arg(line)), qPrintable(run.error()));
    QVERIFY(!run.network());
}

void TestDegenerateGeometry::extremeFiniteNumbers_data()
{
    addReplacementRows();
    QTest::newRow("far node") << "\"position\": [-100, 0]" << "\"position\": [-1.7e308, 1.7e308]";
    QTest::newRow("far lane end") << "\"skeleton\": [[-100, 1.75], [-10, 1.75]]"
                                  << "\"skeleton\": [[-1.7e308, 1.75], [-10, 1.7e308]]";
    QTest::newRow("huge width") << "\"lane_group\": 1," << "\"lane_group\": 1, \"width\": 1.7e308,";
    QTest::newRow("tiny width") << "\"lane_group\": 1," << "\"lane_group\": 1, \"width\": 5e-324,";
    QTest::newRow("huge slope") << "\"start\": 1, \"end\": 2," << "\"start\": 1, \"end\": 2, \"slope\": -1.7e308,";
    QTest::newRow("tiny turn radius")
        << "\"from\": 11, \"to\": 21," << "\"from\": 11, \"to\": 21, \"turnRadius\": -5e-324, \"direction\": 1,";
    QTest::newRow("huge speed") << "\"lane_group\": 2," << "\"lane_group\": 2, \"speed\": 1.7e308, \"length\": 1.7e308,";
}

void TestDegenerateGeometry::extremeFiniteNumbers()
{
    // Positions, distances, capacities and speeds derived from such values
    // lie beyond the int range or come from a division by almost zero;
    // they clamp to the range instead of turning into NaN or undefined
    // conversions.
    QFETCH(QString, original);
    QFETCH(QString, changed);
    int line = 0;
    ImportRun run;
    QVERIFY2(run.read(changedFixture(original, changed, &line)), qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    run.net()->setIntensity(112, 1000);
    run.net()->fixIntensities();

    QString where;
    QVERIFY2(hasOnlyFiniteValues(run.graphDocument(), &where), qPrintable(where));
    QCOMPARE(run.execDocument(1).value(QStringLiteral("data")).toArray().size(), 4);
}

void TestDegenerateGeometry::zeroLengthsAndRepeatedPoints()
{
    // degenerate-geometry.json: a lane of length and width 0 whose two
    // points coincide, a lane of one point, a tram lane whose skeleton
    // repeats its points and whose stops lie at 0, 90, 1e300 and -5 m, a
    // connection that goes out and comes back to where it started, another
    // of one repeated point, an exit whose skeleton has no length, and
    // crosswalks of one point.
    ImportRun run;
    QVERIFY2(run.read(ImportRun::readFixture(QStringLiteral("degenerate-geometry.json"))),
             qPrintable(run.error()));
    QVERIFY2(run.import(), qPrintable(run.error()));
    QVERIFY2(run.warnings().isEmpty(), qPrintable(run.warnings().join(QLatin1Char('\n'))));
    run.net()->fixIntensities();

    const QJsonObject document = run.graphDocument();
    QString where;
    QVERIFY2(hasOnlyFiniteValues(document, &where), qPrintable(where));

    // The zero-length lane still leads its share of the flow to its stop
    // line: 78 % of 600 (the straight movement's flow percentage against
    // the right turn's).
    QCOMPARE(run.intensities().value(QStringLiteral("sl112")), 468);
    // Every stop of the tram lane becomes a node, wherever its distance
    // puts it.
    QStringList stops;
    const QJsonArray content = document.value(QStringLiteral("content")).toArray();
    for (const QJsonValue& element : content) {
        const QJsonObject data = element.toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("type")).toString() == QLatin1String("tramstop"))
            stops << data.value(QStringLiteral("id")).toString();
    }
    stops.sort();
    QCOMPARE(stops, (QStringList{QStringLiteral("ptstop60"), QStringLiteral("ptstop61"),
                                 QStringLiteral("ptstop62"), QStringLiteral("ptstop63")}));
}

QTEST_GUILESS_MAIN(TestDegenerateGeometry)
#include "tst_degenerategeometry.moc"
