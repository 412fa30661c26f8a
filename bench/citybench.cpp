// kovra-citybench: converts generated cities of 10x10 to 80x80 junctions
// and prints where the time and memory go, with the ratios that say whether
// whole cities convert fast and lean enough:
//
//   F   time of `kovra graph` / time of the floor, at 40x40 and 80x80: the
//       floor is a process that reads the network file, parses it with
//       simdjson and writes as many bytes as the graph document, the least
//       any conversion has to do
//   R1  time of `kovra graph` on 40x40 / (QJsonDocument::fromJson of its
//       network file + QJsonDocument::toJson of the graph it writes)
//   R2  time per junction at 80x80 / time per junction at 20x20, over the
//       five phases measured in-process
//   M   peak memory of `kovra graph` / bytes of its graph document, at
//       80x80 and at every city of --large
//
// Run by hand from a Release build, on an otherwise idle machine:
//
//   kovra-citybench [--work-dir DIR] [--repeat N] [--sizes 10,20,40,80] [--large 200,400]
//
// Every conversion runs in a process of its own, so that the peak memory
// reported is that conversion's, and so does the JSON library's work for
// R1. Each figure is the best of N rounds, every round measuring
// everything once.

#include "childprocess.h"
#include "citygenerator.h"
#include "cityphases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>
#include <QVector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef KOVRA_WITH_SIMDJSON
#include <simdjson.h>
#endif

namespace {

// Everything this program prints to standard output goes through this one stream, which is built
// on first use and keeps text in its own buffer. Progress lines therefore need an explicit flush()
// to show at once; whatever is left is written when the static is destroyed at normal exit, which
// _exit() skips.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString cityDirectory(const QString& workDir, int side)
{
    // Both strings go in with one arg() call, so a % sequence inside workDir is not taken for a
    // placeholder. Side 40 gives <workDir>/city-40x40.
    return QStringLiteral("%1/city-%2x%2").arg(workDir, QString::number(side));
}

// Makes the city's directory unless it is there already. False means that *error holds a message
// for the caller to print.
bool ensureCity(const QString& workDir, int side, QString* error)
{
    const QString directory = cityDirectory(workDir, side);
    // Only network.json is looked for. A city kept from an earlier run is reused as it stands, so
    // its directory has to be deleted to have it generated anew.
    if (QFileInfo::exists(directory + QLatin1String("/network.json")))
        return true;
    out() << "generating " << side << 'x' << side << " in " << directory << " ...\n";
    out().flush();
    // The generator runs in a child process: the memory it takes stays
    // resident in a process after it is freed, and a measured child forked
    // from such a process would start with all of it in its peak.
    std::fflush(stderr);
    // The child starts with a copy of the stdio buffers. As it flushes stderr itself below, text
    // still pending there at this point would come out twice.
    const pid_t pid = fork();
    if (pid < 0) {
        *error = QStringLiteral("cannot start the generator: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (pid == 0) {
        QString childError;
        const bool ok = CityGenerator(side, side).write(directory, &childError);
        if (!ok)
            std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(childError));
        // _exit() flushes nothing, so the message has to be pushed out by hand first.
        std::fflush(stderr);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent; text still waiting in the copied out() stream is dropped here and printed by the
        // parent alone.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    pid_t waited;
    // A signal can interrupt the wait before the child has ended; then errno is EINTR and the wait
    // is simply repeated.
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // WEXITSTATUS means something only after WIFEXITED, hence the order. A generator killed by a
    // signal counts as failed too; the reason for an ordinary failure has already been printed by
    // the child.
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("generating %1x%1 in %2 failed").arg(QString::number(side), directory);
        return false;
    }
    return true;
}

// Runs this program in phase mode on one city and reads its figures.
bool measurePhases(const QString& self, const QString& directory, CityPhases* phases, QString* error)
{
    // The file has to be open before fileName() gives a name to hand over. ChildProcess::run()
    // opens that same file by name and truncates it, so this descriptor, still at position 0,
    // reads what the child wrote.
    QTemporaryFile resultFile;
    if (!resultFile.open()) {
        *error = QStringLiteral("cannot make a temporary file");
        return false;
    }
    const ChildProcess::Result run =
            ChildProcess::run(self, { QStringLiteral("--phases"), directory }, resultFile.fileName());
    if (!run.ok) {
        *error = run.error;
        return false;
    }
    // The text is the single line that phaseMode() prints with toLine(), so toLine() and
    // fromLine() must change together.
    if (!phases->fromLine(QString::fromUtf8(resultFile.readAll()))) {
        *error = QStringLiteral("no figures from the conversion of %1").arg(directory);
        return false;
    }
    return true;
}

// The JSON library's own work on one city, in a fresh process as `kovra
// graph` runs: parsing the network file, and writing the graph document
// (parsed beforehand, untimed) as text.
int jsonWorkMode(const QString& networkFile, const QString& graphFile)
{
    QFile network(networkFile);
    QFile graph(graphFile);
    if (!network.open(QIODevice::ReadOnly) || !graph.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kovra-citybench: cannot read %s or %s\n", qPrintable(networkFile),
                     qPrintable(graphFile));
        return 1;
    }
    QByteArray text = network.readAll();
    QElapsedTimer timer;
    timer.start();
    QJsonDocument parsed = QJsonDocument::fromJson(text);
    const double parse = timer.nsecsElapsed() / 1e9;
    // Released after the parse time was taken, so that freeing the tree is not counted, and before
    // the graph is loaded, so that the two documents are not held at once.
    parsed = QJsonDocument();
    text = graph.readAll();
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // The document no longer needs its source text, so that memory goes before the writing is
    // timed.
    text = QByteArray();
    timer.restart();
    // Without an argument toJson() writes the indented form, so the time includes the line breaks
    // and the indentation.
    const QByteArray written = document.toJson();
    const double write = timer.nsecsElapsed() / 1e9;
    // main() splits this line at the blanks and takes the first two fields by position, for
    // instance parse=0.31 write=0.12 bytes=9000. New fields belong at the end, and no value may
    // contain a blank.
    out() << "parse=" << QString::number(parse, 'g', 9) << " write=" << QString::number(write, 'g', 9)
          << " bytes=" << written.size() << '\n';
    return 0;
}

#ifdef KOVRA_WITH_SIMDJSON
// Touches every value, so that On-Demand parses and checks the whole text.
simdjson::error_code walk(simdjson::ondemand::value value, quint64* count)
{
    // Containers count as well as their contents: {"a":[1,2]} adds 4, one for the object, one for
    // the array and two for the numbers. Keys are not counted.
    ++*count;
    simdjson::ondemand::json_type type;
    // Asking for the type only looks at the start of the value and does not consume it, so the
    // matching get call below can still read it.
    if (const simdjson::error_code error = value.type().get(type))
        return error;
    switch (type) {
    case simdjson::ondemand::json_type::object: {
        simdjson::ondemand::object object;
        if (const simdjson::error_code error = value.get_object().get(object))
            return error;
        for (auto field : object) {
            std::string_view key;
            // Decodes the escapes in the key as well, work that a raw key would leave undone.
            if (const simdjson::error_code error = field.unescaped_key().get(key))
                return error;
            simdjson::ondemand::value member;
            if (const simdjson::error_code error = field.value().get(member))
                return error;
            // On-Demand moves forward through the text once, so a member has to be walked to its
            // end here, before the loop steps to the next field. The depth of the recursion is the
            // nesting depth of the document.
            if (const simdjson::error_code error = walk(member, count))
                return error;
        }
        return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array array;
        if (const simdjson::error_code error = value.get_array().get(array))
            return error;
        for (auto item : array) {
            simdjson::ondemand::value element;
            if (const simdjson::error_code error = item.get(element))
                return error;
            if (const simdjson::error_code error = walk(element, count))
                return error;
        }
        return simdjson::SUCCESS;
    }
    case simdjson::ondemand::json_type::number:
        // The conversion is done for its cost and its check; the number itself is dropped and only
        // the error is passed on. The other scalar cases work the same way.
        return value.get_double().error();
    case simdjson::ondemand::json_type::string:
        return value.get_string().error();
    case simdjson::ondemand::json_type::boolean:
        return value.get_bool().error();
    case simdjson::ondemand::json_type::null:
        return value.is_null().error();
    }
    return simdjson::SUCCESS;
}
#endif

// The floor of a conversion, in a fresh process as `kovra graph` runs: reads
// the network file, parses all of it with simdjson and writes `bytes` bytes
// to standard output in chunks of 4 MB.
int floorMode(const QString& networkFile, qint64 bytes)
{
#ifdef KOVRA_WITH_SIMDJSON
    // simdjson may read a little beyond the end of the text, which padded_string allows for with
    // spare bytes. The text and the parser must both outlive the document and the values taken
    // from it.
    simdjson::padded_string text;
    if (simdjson::padded_string::load(networkFile.toStdString()).get(text)) {
        std::fprintf(stderr, "kovra-citybench: cannot read %s\n", qPrintable(networkFile));
        return 1;
    }
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    simdjson::ondemand::value root;
    quint64 values = 0;
    // Each step yields an error code that is non-zero on failure, and || stops at the first such
    // code, so no step works on the result of a failed one.
    if (parser.iterate(text).get(document) || document.get_value().get(root) || walk(root, &values)) {
        std::fprintf(stderr, "kovra-citybench: simdjson cannot parse %s\n", qPrintable(networkFile));
        return 1;
    }
    // One block of blanks is reused for every write: the floor is about the number of bytes, not
    // their content.
    const QByteArray chunk(4 * 1024 * 1024, ' ');
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    // The last write is cut to what remains. For 10,000,000 bytes the writes are 4,194,304,
    // 4,194,304 and 1,611,392; then left is negative and the loop ends. With 0 bytes nothing is
    // written.
    for (qint64 left = bytes; left > 0; left -= chunk.size()) {
        if (output.write(chunk.constData(), qMin<qint64>(left, chunk.size())) < 0)
            return 1;
    }
    return values > 0 ? 0 : 1;
#else
    Q_UNUSED(networkFile)
    Q_UNUSED(bytes)
    std::fprintf(stderr, "kovra-citybench: built without simdjson, there is no floor to measure\n");
    // main() starts no floor process in such a build, so this is reached only when --floor is
    // given by hand.
    return 1;
#endif
}

// The child's side of measurePhases(). Standard output carries nothing but the line of figures,
// because the parent parses it; errors go to standard error, which the child shares with the
// benchmark.
int phaseMode(const QString& directory)
{
    CityPhases phases;
    QString error;
    if (!phases.run(directory, &error)) {
        std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(error));
        return 1;
    }
    // The line may still sit in the stream's buffer when this returns. It reaches the parent's
    // file as the program exits through main().
    out() << phases.toLine() << '\n';
    return 0;
}

// Returns an empty array when the file cannot be opened, which to the caller looks the same as an
// empty file.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString machineText()
{
    QString cpu;
    const QList<QByteArray> lines = readAll(QStringLiteral("/proc/cpuinfo")).split('\n');
    for (const QByteArray& line : lines) {
        // The file repeats this line for each logical CPU, so the first one is enough. Where there
        // is no such line, cpu stays empty and the text says "unknown CPU".
        if (line.startsWith("model name")) {
            cpu = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
            break;
        }
    }
    // /proc/meminfo counts in units of 1024 bytes, so two divisions by 1024 give GiB: 16,300,000
    // becomes 15.5.
    const qint64 memoryKb = procKilobytes(QStringLiteral("/proc/meminfo"), "MemTotal");
    return QStringLiteral("%1, %2 logical CPUs, %3 GiB RAM; %4; Qt %5; %6 build")
            .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
            .arg(QThread::idealThreadCount())
            .arg(memoryKb / 1024.0 / 1024.0, 0, 'f', 1)
            .arg(QSysInfo::prettyProductName(), QLatin1String(qVersion()), QLatin1String(KOVRA_BUILD_TYPE));
}

// Decimal megabytes of 1,000,000 bytes, not MiB: 12,345,678 bytes print as 12.3. Peaks and
// document sizes both use it, so they can be compared directly.
QString megabytes(qint64 bytes)
{
    return QString::number(bytes / 1e6, 'f', 1);
}

// Whole milliseconds: 0.0123 s prints as 12, and anything under half a millisecond as 0. Ratios
// are computed from the seconds, not from this text.
QString milliseconds(double seconds)
{
    return QString::number(seconds * 1000, 'f', 0);
}

// Prints a Markdown table that also lines up as plain text. results must hold one entry for each
// entry of sides, in the same order.
void printTable(const QVector<int>& sides, const QVector<CityPhases>& results)
{
    const QStringList headers = { QStringLiteral("city"), QStringLiteral("junctions"), QStringLiteral("nodes"),
                                  QStringLiteral("edges"), QStringLiteral("output MB"),
                                  QStringLiteral("read ms"), QStringLiteral("loadTesmo ms"),
                                  QStringLiteral("fixIntensities ms"), QStringLiteral("writeJson ms"),
                                  QStringLiteral("writeExecJson(0) ms"), QStringLiteral("total ms"),
                                  QStringLiteral("peak MB") };
    QVector<QStringList> rows;
    for (int i = 0; i < sides.size(); ++i) {
        const CityPhases& r = results.at(i);
        QStringList row;
        row << QStringLiteral("%1x%1").arg(sides.at(i)) << QString::number(sides.at(i) * sides.at(i))
            << QString::number(r.nodes()) << QString::number(r.edges()) << megabytes(r.graphBytes());
        // The cells follow the order of the headers: five about the city, the phases, then total
        // and peak. The headers name five phases, so a new phase needs a header as well; a row
        // longer than the headers would index past the end of widths.
        for (int phase = 0; phase < CityPhases::PhaseCount; ++phase)
            row << milliseconds(r.seconds(phase));
        row << milliseconds(r.totalSeconds()) << megabytes(r.peakBytes());
        rows.append(row);
    }

    QVector<int> widths;
    for (const QString& header : headers)
        widths.append(header.size());
    for (const QStringList& row : qAsConst(rows)) {
        for (int c = 0; c < row.size(); ++c)
            widths[c] = qMax(widths[c], row.at(c).size());
    }
    // Refers to widths rather than copying it, so it may be used only once all rows have been
    // measured. The first column is aligned left and the figures right.
    auto line = [&widths](const QStringList& cells) {
        QString text = QStringLiteral("|");
        for (int c = 0; c < cells.size(); ++c)
            text += QLatin1Char(' ') + (c == 0 ? cells.at(c).leftJustified(widths[c]) : cells.at(c).rightJustified(widths[c])) + QStringLiteral(" |");
        return text;
    };
    out() << line(headers) << '\n';
    QString rule = QStringLiteral("|");
    // The colon marks the side a column is aligned to. Each rule cell is two characters wider than
    // the column, to match the blanks around the text: width 4 gives :----- for the first column
    // and -----: for the others.
    for (int c = 0; c < widths.size(); ++c)
        rule += (c == 0 ? QStringLiteral(":") : QStringLiteral("-")) + QString(widths[c], QLatin1Char('-'))
                + (c == 0 ? QStringLiteral("-|") : QStringLiteral(":|"));
    out() << rule << '\n';
    for (const QStringList& row : qAsConst(rows))
        out() << line(row) << '\n';
}

} // namespace

// The same executable plays two parts. Called with one of the internal options it does a single
// piece of work and exits; otherwise it generates the cities, starts itself and the kovra command
// as child processes round after round, and prints the ratios from the best figures.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra-citybench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the conversion of whole generated cities."));
    parser.addHelpOption();
    const QCommandLineOption workDirOption(QStringLiteral("work-dir"),
            QStringLiteral("Where the cities are generated and kept (default: <tmp>/kovra-citybench)."),
            QStringLiteral("dir"), QDir::tempPath() + QLatin1String("/kovra-citybench"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
            QStringLiteral("Rounds of measurements; the best of each counts (default 7)."),
            QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption sizesOption(QStringLiteral("sizes"),
            QStringLiteral("Grid sides (default 10,20,40,80; R1 needs 40, R2 20 and 80, M 80)."),
            QStringLiteral("list"), QStringLiteral("10,20,40,80"));
    const QCommandLineOption kovraOption(QStringLiteral("kovra"),
            QStringLiteral("The kovra command to measure."), QStringLiteral("path"),
            QStringLiteral(KOVRA_TOOL_PATH));
    const QCommandLineOption phasesOption(QStringLiteral("phases"),
            QStringLiteral("Internal: convert one city and print its figures."), QStringLiteral("dir"));
    const QCommandLineOption jsonWorkOption(QStringLiteral("json-work"),
            QStringLiteral("Internal: time the JSON library on a network file and the graph document "
                           "given as the argument."),
            QStringLiteral("network"));
    const QCommandLineOption floorOption(QStringLiteral("floor"),
            QStringLiteral("Internal: read and parse a network file with simdjson and write as many bytes "
                           "as the argument says."),
            QStringLiteral("network"));
    const QCommandLineOption largeOption(QStringLiteral("large"),
            QStringLiteral("Grid sides of large cities, converted once by kovra graph for time and peak "
                           "memory (default none; up to %1).").arg(CityGenerator::MaxSide),
            QStringLiteral("list"));
    parser.addOptions({ workDirOption, repeatOption, sizesOption, largeOption, kovraOption, phasesOption,
                        jsonWorkOption, floorOption });
    // Ends the program by itself after --help or an unknown option, so the code below sees only
    // options that parsed.
    parser.process(app);

    // The internal modes return before any city is generated or any child started; a measured
    // child that went further would run the benchmark again.
    if (parser.isSet(phasesOption))
        return phaseMode(parser.value(phasesOption));
    if (parser.isSet(jsonWorkOption))
        return jsonWorkMode(parser.value(jsonWorkOption), parser.positionalArguments().value(0));
    // A missing or malformed argument turns into 0, which makes the floor write nothing.
    if (parser.isSet(floorOption))
        return floorMode(parser.value(floorOption), parser.positionalArguments().value(0).toLongLong());

    // The full path of the running executable, so that the children are this same build whatever
    // the working directory or PATH.
    const QString self = QCoreApplication::applicationFilePath();
    const QString workDir = QDir(parser.value(workDirOption)).absolutePath();
    const QString kovra = parser.value(kovraOption);
    // Text that is not a number reads as 0 and so gives one round, as do zero and negative
    // numbers.
    const int repeat = qMax(1, parser.value(repeatOption).toInt());
    QVector<int> sides;
    QVector<int> largeSides;
    // Both lists go through the same parsing; the second half of each pair points to the vector
    // that is filled.
    for (const auto& list : { std::make_pair(sizesOption, &sides), std::make_pair(largeOption, &largeSides) }) {
        // Empty parts are dropped, so "10,,20," gives 10 and 20, and an empty list gives no
        // cities.
        const QStringList texts = parser.value(list.first).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& text : texts) {
            const int side = text.toInt();
            // toInt() returns 0 for text that is not a number, so the lower bound rejects that
            // too. Exit status 2 stands for a bad command line, 1 for a measurement that failed.
            if (side < 1 || side > CityGenerator::MaxSide) {
                std::fprintf(stderr, "kovra-citybench: bad size %s\n", qPrintable(text));
                return 2;
            }
            list.second->append(side);
        }
    }

    QString error;
    // All cities, the large ones included, are made before the first measurement, so that no
    // generating falls between the rounds.
    for (int side : sides + largeSides) {
        if (!ensureCity(workDir, side, &error)) {
            std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(error));
            return 1;
        }
    }

    // `kovra graph` from outside, as a user runs it, with the document
    // going through standard output into a file: `kovra graph ... > file`.
    // (With -o the tool also syncs the file to disk before it replaces the
    // old one, which measures the disk rather than the conversion.)
    auto runGraph = [&](int side, QString* graphFile) {
        // Hands back the path of the document, which stays in the city's directory: the floor
        // needs its size and --json-work its content. The next run on the same city truncates it.
        const QString directory = cityDirectory(workDir, side);
        *graphFile = directory + QLatin1String("/graph.json");
        return ChildProcess::run(kovra, { QStringLiteral("graph"), directory + QLatin1String("/network.json"),
                                          QStringLiteral("--config-dir"), directory + QLatin1String("/config") },
                                 *graphFile);
    };
    // A negative best means that nothing has been measured yet, which is why the variables below
    // start at -1. The values 0.9, 0.7 and 0.8 leave 0.7.
    auto keepLeast = [](double* best, double value) {
        if (*best < 0 || value < *best)
            *best = value;
    };
#ifdef KOVRA_WITH_SIMDJSON
    const bool haveFloor = true;
#else
    const bool haveFloor = false;
#endif
    // The floor for a city whose graph document `graphFile` holds; a
    // negative time when there is none.
    auto runFloor = [&](int side, const QString& graphFile) {
        if (!haveFloor)
            return -1.0;
        const QString directory = cityDirectory(workDir, side);
        // The size is read from the document on disk, so runGraph() has to have finished for the
        // same city first. The output goes to a file in the same directory, as the graph does, so
        // both times include writing to the same place.
        const ChildProcess::Result run = ChildProcess::run(
                self, { QStringLiteral("--floor"), directory + QLatin1String("/network.json"),
                        QString::number(QFileInfo(graphFile).size()) },
                directory + QLatin1String("/floor.out"));
        QFile::remove(directory + QLatin1String("/floor.out"));
        // A floor that fails is reported without ending the benchmark, whereas a conversion that
        // fails ends it.
        if (!run.ok) {
            std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(run.error));
            return -1.0;
        }
        return run.seconds;
    };

    // Rounds of every measurement in turn, so that a busy moment of the
    // machine spoils one round of each rather than all runs of one.
    const int r1Side = 40;
    const int mSide = 80;
    QVector<CityPhases> results(sides.size());
    double graphSeconds = -1;
    double parseSeconds = -1;
    double writeSeconds = -1;
    double largeGraphSeconds = -1;
    double largePeak = -1;
    double floorSeconds = -1;
    double largeFloorSeconds = -1;
    QString largeGraphFile;
    for (int round = 0; round < repeat; ++round) {
        for (int i = 0; i < sides.size(); ++i) {
            CityPhases phases;
            if (!measurePhases(self, cityDirectory(workDir, sides.at(i)), &phases, &error)) {
                std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(error));
                return 1;
            }
            // The first round supplies the starting figures; later rounds are merged into them by
            // keepBest().
            if (round == 0)
                results[i] = phases;
            else
                results[i].keepBest(phases);
        }
        if (sides.contains(r1Side)) {
            QString graphFile;
            const ChildProcess::Result run = runGraph(r1Side, &graphFile);
            QTemporaryFile resultFile;
            if (!run.ok || !resultFile.open()) {
                std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(run.error));
                return 1;
            }
            keepLeast(&graphSeconds, run.seconds);
            keepLeast(&floorSeconds, runFloor(r1Side, graphFile));
            // Works on the graph that runGraph() wrote just above in this round, so the two calls
            // cannot change places.
            const ChildProcess::Result work = ChildProcess::run(
                    self, { QStringLiteral("--json-work"),
                            cityDirectory(workDir, r1Side) + QLatin1String("/network.json"), graphFile },
                    resultFile.fileName());
            // A child that printed nothing leaves one empty field after the split, so the check
            // for two fields catches that as well.
            const QStringList fields = QString::fromUtf8(resultFile.readAll()).trimmed().split(QLatin1Char(' '));
            if (!work.ok || fields.size() < 2) {
                std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(work.error));
                return 1;
            }
            // From parse=0.31 this takes the 0.31 after the equals sign. Parsing and writing keep
            // their best times separately, so the two may come from different rounds.
            keepLeast(&parseSeconds, fields.at(0).section(QLatin1Char('='), 1).toDouble());
            keepLeast(&writeSeconds, fields.at(1).section(QLatin1Char('='), 1).toDouble());
        }
        if (sides.contains(mSide)) {
            const ChildProcess::Result run = runGraph(mSide, &largeGraphFile);
            if (!run.ok) {
                std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(run.error));
                return 1;
            }
            keepLeast(&largeGraphSeconds, run.seconds);
            // The least peak of all rounds is kept, independently of which round was the fastest.
            keepLeast(&largePeak, double(run.peakBytes));
            keepLeast(&largeFloorSeconds, runFloor(mSide, largeGraphFile));
        }
        out() << "round " << round + 1 << " of " << repeat << " done\n";
        out().flush();
    }

    out() << "\nMachine: " << machineText() << '\n';
    // With --sizes "" only the large cities are measured.
    if (!sides.isEmpty()) {
        out() << "Wall times, best of " << repeat << " rounds; peak is the resident peak (VmHWM) of the "
              << "process that ran the five phases.\n\n";
        printTable(sides, results);
    }
    out() << '\n';

    if (!haveFloor) {
        out() << "F  not measured: kovra-citybench was built without simdjson (libsimdjson-dev)\n";
    } else {
        auto printFloor = [](int side, double graph, double floor) {
            // Both stay at -1 when the city is not among --sizes, and then no line is printed. A
            // graph time of 1.2 s over a floor of 0.5 s gives F = 2.40.
            if (graph > 0 && floor > 0) {
                out() << QStringLiteral("F  = %1   (%2x%2: kovra graph %3 ms, floor %4 ms; goal <= 3)\n")
                                 .arg(graph / floor, 0, 'f', 2)
                                 .arg(side)
                                 .arg(milliseconds(graph), milliseconds(floor));
            }
        };
        printFloor(r1Side, graphSeconds, floorSeconds);
        printFloor(mSide, largeGraphSeconds, largeFloorSeconds);
    }

    // Positive only if the 40x40 city was measured, and then the parse and write times were set
    // too. With 0.9 s for the graph, 0.3 s to parse and 0.3 s to write, R1 is 1.50.
    if (graphSeconds > 0) {
        out() << QStringLiteral("R1 = %1   (kovra graph 40x40: %2 ms; fromJson of the network file: %3 ms; "
                                "toJson of the graph document: %4 ms; goal <= 1.5)\n")
                         .arg(graphSeconds / (parseSeconds + writeSeconds), 0, 'f', 2)
                         .arg(milliseconds(graphSeconds), milliseconds(parseSeconds), milliseconds(writeSeconds));
    }

    // indexOf() gives -1 for a size that was not asked for, and R2 needs both. If a size is listed
    // twice, its first entry counts.
    const int small = sides.indexOf(20);
    const int large = sides.indexOf(80);
    if (small >= 0 && large >= 0) {
        // Dividing by the junctions makes the two cities comparable: 0.2 s over 400 junctions is
        // 0.5 ms each, 3.52 s over 6400 is 0.55 ms, so R2 is 1.10. A value near 1 means that the
        // time grows in step with the city.
        const double perSmall = results.at(small).totalSeconds() / (20 * 20);
        const double perLarge = results.at(large).totalSeconds() / (80 * 80);
        out() << QStringLiteral("R2 = %1   (per junction: %2 ms at 80x80, %3 ms at 20x20; goal <= 1.10)\n")
                         .arg(perLarge / perSmall, 0, 'f', 2)
                         .arg(perLarge * 1000, 0, 'f', 3)
                         .arg(perSmall * 1000, 0, 'f', 3);
    }

    if (largeGraphSeconds > 0) {
        // Reads the document left by the last round, so this has to come before the loop over the
        // large cities, which deletes the graph of each city it converts. A peak of 130 MB for a
        // document of 100 MB gives M = 1.30.
        const qint64 documentBytes = QFileInfo(largeGraphFile).size();
        out() << QStringLiteral("M  = %1   (kovra graph 80x80: peak %2 MB, graph document %3 MB, "
                                "%4 ms; goal <= 1.3)\n")
                         .arg(largePeak / documentBytes, 0, 'f', 2)
                         .arg(megabytes(qint64(largePeak)), megabytes(documentBytes),
                              milliseconds(largeGraphSeconds));
    }

    // Large cities once each: they take long, and their peak memory, not
    // the best of several times, is the figure.
    for (int side : qAsConst(largeSides)) {
        QString graphFile;
        const ChildProcess::Result run = runGraph(side, &graphFile);
        if (!run.ok) {
            std::fprintf(stderr, "kovra-citybench: %s\n", qPrintable(run.error));
            return 1;
        }
        const qint64 documentBytes = QFileInfo(graphFile).size();
        const double floor = runFloor(side, graphFile);
        // Only now may the document go: its size was needed above and again inside runFloor(). The
        // generated city itself is kept for later runs.
        QFile::remove(graphFile);
        // The parenthesis stays open here, so that the floor can be added when there is one; the
        // goal closes it in either case.
        out() << QStringLiteral("M  = %1   (kovra graph %2x%2: peak %3 MB, graph document %4 MB, %5 ms")
                         .arg(double(run.peakBytes) / documentBytes, 0, 'f', 2)
                         .arg(side)
                         .arg(megabytes(run.peakBytes), megabytes(documentBytes), milliseconds(run.seconds));
        if (floor > 0)
            out() << QStringLiteral("; floor %1 ms, F = %2").arg(milliseconds(floor)).arg(run.seconds / floor, 0, 'f', 2);
        out() << "; goal <= 1.3)\n";
        // Shows each city's line as soon as it is known, as the next one can take long.
        out().flush();
    }
    return 0;
}
