// Every SUMO network that the installed SUMO packages ship, with the
// additional and route files that their configurations (.sumocfg) name,
// through "kovra from-sumo" and "kovra graph": each must convert, the
// report's counts must be SUMO's own, and every converted program must add
// up to its cycle with the yellow and all-red time as its interstages.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Where SUMO and sumo-tools install their networks.
const char* const shareDirectories[] = {"/usr/share/sumo"};
// Conversions that run at the same time.
const int parallelRuns = 6;

struct Case
{
    QString name;       // the configuration or the network
    QString netFile;
    QStringList additionalFiles;
};

// What SUMO's files say: distinct <tlLogic> ids, junctions of a traffic-light
// type, and crossing edges.
struct SumoCounts
{
    int trafficLights = 0;
    int signalisedJunctions = 0;
    int crossings = 0;
};

// One <tlLogic> program: its phase durations and states.
struct SumoProgram
{
    QVector<double> durations;
    QStringList states;
};

// "<tl id> program <programID>" -> the program SUMO keeps under it (a later
// one with the same id and programID replaces an earlier one).
using SumoPrograms = QHash<QString, SumoProgram>;

void collectCounts(const QString& fileName, QSet<QString>* tlIds, SumoCounts* counts, SumoPrograms* programs)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    QString program; // the <tlLogic> being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("tlLogic"))
            program.clear();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("tlLogic")) {
            const QString id = attributes.value(QLatin1String("id")).toString();
            tlIds->insert(id);
            QString programId = attributes.value(QLatin1String("programID")).toString();
            program = QStringLiteral("%1 program %2").arg(id, programId.isEmpty() ? QStringLiteral("0") : programId);
            (*programs)[program] = SumoProgram();
        } else if (name == QLatin1String("phase") && !program.isEmpty()) {
            SumoProgram& current = (*programs)[program];
            current.durations.append(attributes.value(QLatin1String("duration")).toDouble());
            current.states.append(attributes.value(QLatin1String("state")).toString());
        } else if (name == QLatin1String("junction")
                   && attributes.value(QLatin1String("type")).startsWith(QLatin1String("traffic_light"))) {
            ++counts->signalisedJunctions;
        } else if (name == QLatin1String("edge") && attributes.value(QLatin1String("function")) == QLatin1String("crossing")) {
            ++counts->crossings;
        }
    }
}

SumoCounts sumoCounts(const Case& c, SumoPrograms* programs)
{
    SumoCounts counts;
    QSet<QString> tlIds;
    collectCounts(c.netFile, &tlIds, &counts, programs);
    SumoCounts ignored;
    for (const QString& file : c.additionalFiles)
        collectCounts(file, &tlIds, &ignored, programs);
    counts.trafficLights = tlIds.size();
    return counts;
}

// The seconds of a program's phases that show a yellow or red-yellow, or no
// green at all; -1 when a duration is not whole (the conversion rounds
// those on the cycle's time line).
int transitionTime(const SumoProgram& program)
{
    double total = 0.0;
    for (int i = 0; i < program.states.size(); ++i) {
        const QString& state = program.states.at(i);
        const double duration = program.durations.at(i);
        if (duration != std::floor(duration))
            return -1;
        if (state.contains(QRegularExpression(QStringLiteral("[yYu]")))
            || !state.contains(QRegularExpression(QStringLiteral("[Gg]")))) {
            total += duration;
        }
    }
    return int(total);
}

// Every program of every controller file: its stages add up to its cycle,
// and its interstages to the yellow and all-red time of the SUMO program.
void checkPrograms(const Case& c, const QString& configDir, const SumoPrograms& programs, QStringList* failures)
{
    const QDir dir(configDir);
    const QStringList files = dir.entryList({QStringLiteral("dat*.json")}, QDir::Files);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonArray converted = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("programs")).toArray();
        for (const QJsonValue& value : converted) {
            const QJsonObject program = value.toObject();
            const QJsonArray phases = program.value(QStringLiteral("phases")).toArray();
            if (phases.isEmpty())
                continue;
            int lengths = 0;
            int interstages = 0;
            for (const QJsonValue& phase : phases) {
                lengths += phase.toObject().value(QStringLiteral("length")).toInt();
                interstages += phase.toObject().value(QStringLiteral("interstage")).toInt();
            }
            const QString title = program.value(QStringLiteral("name")).toString();
            const int cycle = program.value(QStringLiteral("cycle")).toInt();
            const int transitions = transitionTime(programs.value(title));
            if (lengths != cycle || (transitions >= 0 && interstages != transitions)) {
                failures->append(QStringLiteral("%1: %2 (%3): stages %4 s for a cycle of %5 s, interstages %6 s for "
                                                "%7 s of yellow and all-red")
                                     .arg(c.name, name, title, QString::number(lengths), QString::number(cycle),
                                          QString::number(interstages), QString::number(transitions)));
            }
        }
    }
}

// The files a .sumocfg names in the attribute "value" of `option`, relative
// to its directory; files that are not there are left out (SUMO would
// stop on them too, and some configurations name outputs).
QStringList configFiles(const QString& config, const QString& option)
{
    QStringList result;
    QFile file(config);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QDir dir = QFileInfo(config).dir();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != option)
            continue;
        const QStringList names = xml.attributes().value(QLatin1String("value")).toString().split(
            QRegularExpression(QStringLiteral("[, ]+")), Qt::SkipEmptyParts);
        for (const QString& name : names) {
            const QString path = QDir::cleanPath(dir.filePath(name));
            if (QFileInfo(path).isFile())
                result.append(path);
        }
    }
    return result;
}

QList<Case> shippedCases()
{
    QStringList networks;
    QStringList configs;
    for (const char* root : shareDirectories) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.net.xml"), QStringLiteral("*.sumocfg")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            (path.endsWith(QLatin1String(".sumocfg")) ? configs : networks).append(path);
        }
    }
    networks.sort();
    configs.sort();
    QList<Case> cases;
    QSet<QString> configured;
    for (const QString& config : qAsConst(configs)) {
        const QStringList nets = configFiles(config, QStringLiteral("net-file"));
        if (nets.size() != 1)
            continue;
        Case c;
        c.name = config;
        c.netFile = nets.first();
        c.additionalFiles = configFiles(config, QStringLiteral("additional-files"))
            + configFiles(config, QStringLiteral("route-files"));
        configured.insert(c.netFile);
        cases.append(c);
    }
    for (const QString& net : qAsConst(networks)) {
        if (!configured.contains(net))
            cases.append(Case{net, net, {}});
    }
    return cases;
}

int reportCount(const QString& report, const QString& what)
{
    const QRegularExpression pattern(QStringLiteral("(^|\n)%1: (\\d+)\n").arg(QRegularExpression::escape(what)));
    const QRegularExpressionMatch match = pattern.match(report);
    return match.hasMatch() ? match.captured(2).toInt() : -1;
}

std::unique_ptr<QProcess> start(const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(KOVRA_TOOL), arguments);
    return process;
}

// Runs one command per case at a time, `parallelRuns` at once; returns what
// each wrote to standard error, or a failure text.
QStringList runAll(const QList<QStringList>& commands, QStringList* failures, const QList<Case>& cases)
{
    QStringList errors;
    for (int first = 0; first < commands.size(); first += parallelRuns) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = first; i < commands.size() && i < first + parallelRuns; ++i)
            running.push_back(start(commands.at(i)));
        for (size_t i = 0; i < running.size(); ++i) {
            QProcess& process = *running.at(i);
            const Case& c = cases.at(first + int(i));
            const bool finished = process.waitForFinished(600000);
            const QString err = QString::fromUtf8(process.readAllStandardError());
            errors.append(err);
            if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                failures->append(QStringLiteral("%1: kovra %2 ended with %3:\n%4")
                                     .arg(c.name, commands.at(first + int(i)).first(),
                                          QString::number(process.exitCode()), err.right(2000)));
            } else if (err.contains(QLatin1String("error:"))) {
                failures->append(QStringLiteral("%1: kovra %2 reported an error:\n%3")
                                     .arg(c.name, commands.at(first + int(i)).first(), err.right(2000)));
            }
        }
    }
    return errors;
}

} // namespace

class tst_SumoSharedNetworks : public QObject
{
    Q_OBJECT

private slots:
    void everyShippedNetworkConverts();
};

void tst_SumoSharedNetworks::everyShippedNetworkConverts()
{
    const QList<Case> cases = shippedCases();
    if (cases.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("no SUMO networks under /usr/share/sumo: install the Debian packages sumo and sumo-tools");
        QSKIP("SUMO's networks are not installed (Debian packages sumo and sumo-tools)");
    }

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QList<QStringList> conversions;
    QStringList outDirs;
    for (int i = 0; i < cases.size(); ++i) {
        const QString out = temp.filePath(QString::number(i));
        outDirs.append(out);
        QStringList arguments{QStringLiteral("from-sumo"), cases.at(i).netFile, QStringLiteral("--out"), out,
                              QStringLiteral("--compact")};
        if (!cases.at(i).additionalFiles.isEmpty())
            arguments << QStringLiteral("--additional") << cases.at(i).additionalFiles.join(QLatin1Char(','));
        conversions.append(arguments);
    }
    QStringList failures;
    const QStringList reports = runAll(conversions, &failures, cases);

    QList<QStringList> graphs;
    for (int i = 0; i < cases.size(); ++i) {
        const QDir out(outDirs.at(i));
        QStringList arguments{QStringLiteral("graph"), out.filePath(QStringLiteral("network.json")),
                              QStringLiteral("--config-dir"), out.filePath(QStringLiteral("config")),
                              QStringLiteral("-o"), out.filePath(QStringLiteral("graph.json"))};
        if (QFileInfo::exists(out.filePath(QStringLiteral("state.json"))))
            arguments << QStringLiteral("--state") << out.filePath(QStringLiteral("state.json"));
        graphs.append(arguments);
    }
    runAll(graphs, &failures, cases);

    for (int i = 0; i < cases.size(); ++i) {
        SumoPrograms programs;
        const SumoCounts expected = sumoCounts(cases.at(i), &programs);
        checkPrograms(cases.at(i), QDir(outDirs.at(i)).filePath(QStringLiteral("config")), programs, &failures);
        const QString& report = reports.at(i);
        const struct
        {
            const char* what;
            int expected;
        } checks[] = {{"traffic lights", expected.trafficLights},
                      {"signalised junctions", expected.signalisedJunctions},
                      {"crosswalks", expected.crossings}};
        for (const auto& check : checks) {
            const int actual = reportCount(report, QLatin1String(check.what));
            if (actual != check.expected) {
                failures.append(QStringLiteral("%1: %2 %3, SUMO's files give %4")
                                    .arg(cases.at(i).name, QLatin1String(check.what), QString::number(actual),
                                         QString::number(check.expected)));
            }
        }
    }
    // Each on its own line: the test's own message is cut short.
    for (const QString& failure : qAsConst(failures))
        qWarning("%s", qPrintable(failure));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(failures.size())));
}

QTEST_GUILESS_MAIN(tst_SumoSharedNetworks)
#include "tst_sumosharednetworks.moc"
