// Every SUMO network that the installed SUMO packages ship, with the
// additional and route files that their configurations (.sumocfg) name,
// through "kovra from-sumo" and "kovra graph": each must convert, and the
// report's counts must be SUMO's own.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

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

void collectCounts(const QString& fileName, QSet<QString>* tlIds, SumoCounts* counts)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("tlLogic")) {
            tlIds->insert(attributes.value(QLatin1String("id")).toString());
        } else if (name == QLatin1String("junction")
                   && attributes.value(QLatin1String("type")).startsWith(QLatin1String("traffic_light"))) {
            ++counts->signalisedJunctions;
        } else if (name == QLatin1String("edge") && attributes.value(QLatin1String("function")) == QLatin1String("crossing")) {
            ++counts->crossings;
        }
    }
}

SumoCounts sumoCounts(const Case& c)
{
    SumoCounts counts;
    QSet<QString> tlIds;
    collectCounts(c.netFile, &tlIds, &counts);
    SumoCounts ignored;
    for (const QString& file : c.additionalFiles)
        collectCounts(file, &tlIds, &ignored);
    counts.trafficLights = tlIds.size();
    return counts;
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
        const SumoCounts expected = sumoCounts(cases.at(i));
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
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_SumoSharedNetworks)
#include "tst_sumosharednetworks.moc"
