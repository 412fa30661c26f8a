/*
 * Imports a network, applies the intensities and name given as options, and writes the graph as
 * JSON, as an HTML viewer page, or as both. readOptions() validates and stores the settings; run()
 * loads the page template if needed, checks the output paths, imports, and changes the net before
 * it writes. A TeeDevice sends one pass of the writer to the document file and, through an
 * EmbeddingDevice, into the page between its head and tail. Both files are finished before the
 * first is committed.
 */
#include "graphcommand.h"

#include "console.h"
#include "embeddingdevice.h"
#include "exitstatus.h"
#include "networkimport.h"
#include "progress.h"
#include "inputfiles.h"
#include "stagedfile.h"
#include "teedevice.h"
#include "viewerpage.h"

#include "kovra.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <memory>

GraphCommand::GraphCommand() = default;

QString GraphCommand::name() const
{
    return QStringLiteral("graph");
}

QString GraphCommand::usage() const
{
    return QStringLiteral(
        "kovra graph (NETWORK --config-dir DIR | --sumo NET [--additional FILE ...] [--config-dir DIR])"
        " [--state STATE] [--set-intensity ID=N ...] [--fix-intensities] [--name NAME] [-o FILE]"
        " [--html FILE] [--quiet]");
}

QString GraphCommand::summary() const
{
    return QStringLiteral("Write the graph document for the graph editor.");
}

QString GraphCommand::description() const
{
    return QStringLiteral("Writes the graph document of the network: crossroads, nodes, edges and\n"
                          "tram routes for the graph editor.");
}

void GraphCommand::addOptions(QCommandLineParser* parser) const
{
    ImportOptions::addTo(parser);
    parser->addOption(QCommandLineOption(QStringLiteral("set-intensity"),
        QStringLiteral("Set the intensity of the node of road-network object ID to N after the "
                       "import; may be repeated, applied in the order given."),
        QStringLiteral("ID=N")));
    parser->addOption(QCommandLineOption(QStringLiteral("fix-intensities"),
        QStringLiteral("Balance the intensities over the graph after setting them.")));
    parser->addOption(QCommandLineOption(QStringLiteral("name"),
        QStringLiteral("Name of the graph in the document."), QStringLiteral("NAME")));
    parser->addOption(outputOption(QStringLiteral("document")));
    parser->addOption(quietOption());
    parser->addOption(QCommandLineOption(QStringLiteral("html"),
        QStringLiteral("Also write the graph as a viewer page, one HTML file that opens offline "
                       "in a browser; without -o the document itself is then not written."),
        QStringLiteral("FILE")));
}

bool GraphCommand::readOptions(const QCommandLineParser& parser, QString* error)
{
    if (!m_import.read(parser, error))
        return false;
    if (!readOutputFile(parser, &m_outputFile, error))
        return false;
    const QStringList settings = parser.values(QStringLiteral("set-intensity"));
    for (const QString& setting : settings) {
        // Split at the first equals sign: "12=300" has it at 2, so left(2) gives the id 12 and
        // mid(3) the intensity 300. Without one, indexOf() gives -1 and the value is rejected
        // before either part is parsed.
        const int equals = setting.indexOf(QLatin1Char('='));
        int id = 0;
        int intensity = 0;
        if (equals < 0 || !parseInt(setting.left(equals), &id) || !parseInt(setting.mid(equals + 1), &intensity))
            return reject(error, QStringLiteral("invalid --set-intensity value '%1': expected ID=N with two integers")
                         .arg(setting));
        // Kept as a list of pairs and not a map, so the order given survives and an id that is
        // named twice is set twice, the later value last.
        m_intensities.append(qMakePair(id, intensity));
    }
    m_fixIntensities = parser.isSet(QStringLiteral("fix-intensities"));
    m_quiet = parser.isSet(QStringLiteral("quiet"));
    // Remembered apart from the text, so that an empty --name still sets an empty name, while no
    // --name leaves the net's own name alone.
    m_hasName = parser.isSet(QStringLiteral("name"));
    m_name = parser.value(QStringLiteral("name"));
    // An empty m_htmlFile stands for no page in run(), so an option given with an empty value has
    // to be refused here.
    if (!readValue(parser, QStringLiteral("html"), &m_htmlFile))
        return reject(error, QStringLiteral("the --html value is empty"));
    // The page would replace the document it was made from.
    if (!m_htmlFile.isEmpty() && !m_outputFile.isEmpty()
        && QFileInfo(m_htmlFile).absoluteFilePath() == QFileInfo(m_outputFile).absoluteFilePath())
        return reject(error, QStringLiteral("-o and --html name the same file"));
    return true;
}

int GraphCommand::run()
{
    // Known before the import, which can take a while on a large network.
    ViewerPage page;
    QString error;
    // The template is loaded just when a page is wanted, so writing the document alone does not
    // depend on it.
    if (!m_htmlFile.isEmpty() && !page.load(&error))
        return failure(error);

    // With --html alone the page is what the user asked for: the document
    // goes to standard output only when nothing else was asked for.
    const bool writeDocument = m_htmlFile.isEmpty() || !m_outputFile.isEmpty();
    // With neither option the document goes to standard output; with -o alone, to that file; with
    // --html alone, just the page is written; with both, the document and the page. At least one
    // of the two flags is therefore true.
    const bool writePage = !m_htmlFile.isEmpty();
    InputFiles inputs;
    inputs.addImport(m_import);
    if ((writeDocument && !inputs.checkOutput(m_outputFile, &error))
        || (writePage && !inputs.checkOutput(m_htmlFile, &error)))
        return failure(error);
    // The second argument is true just when the document itself goes to standard output.
    startProgress(m_quiet, writeDocument && m_outputFile.isEmpty());

    NetworkImport import;
    if (!import.load(m_import, &error))
        return failure(error);

    KovraNet* net = import.net();
    const int writingPercent = 70;
    Progress::begin(QStringLiteral("setting the intensities"), writingPercent - 2);
    for (const QPair<int, int>& setting : qAsConst(m_intensities))
        net->setIntensity(setting.first, setting.second);
    // Balancing follows all the single settings, so that it works on their final values; a setting
    // made afterwards would upset the balance again.
    if (m_fixIntensities)
        net->fixIntensities();
    if (m_hasName)
        net->setName(m_name);

    // One pass of the writer fills both files, and both are complete before
    // either replaces an earlier one.
    StagedFile documentFile(m_outputFile);
    // Both objects exist in every case, but open(), finish() and commit() are called just for the
    // outputs that the two flags ask for.
    StagedFile pageFile(m_htmlFile);
    QList<QIODevice*> sinks;
    if (writeDocument) {
        if (!documentFile.open(&error))
            return failure(error);
        sinks.append(documentFile.device());
    }
    // Declared after pageFile, so it is destroyed before the file whose device it writes to, and
    // before sink so that it outlives the TeeDevice holding a plain pointer to it.
    std::unique_ptr<EmbeddingDevice> embedded;
    if (writePage) {
        if (!pageFile.open(&error))
            return failure(error);
        // Asked for after the import and the changes to the net, so that warnings from those steps
        // are included, and set before the page's text is fetched.
        page.setWarnings(Console::warnings());
        pageFile.device()->write(page.head());
        embedded = std::make_unique<EmbeddingDevice>(pageFile.device());
        sinks.append(embedded.get());
    }
    TeeDevice sink(sinks);
    Progress::begin(QStringLiteral("writing %1").arg(writeDocument ? documentFile.name() : pageFile.name()),
                    writingPercent);
    // A graph document takes about three times its network file.
    Progress::expectBytes(3 * import.inputSize(), 100);
    const bool written = net->writeJson(&sink);
    // The tail also bypasses the EmbeddingDevice. That keeps the order right because writeData()
    // passes on all it has collected before it returns, so no JSON is still waiting when the tail
    // is written.
    if (writePage)
        pageFile.device()->write(page.tail());
    // Tested before the writer's own result, so that a failure of the output file is reported as
    // such and not as an error of the net.
    if ((writeDocument && !documentFile.finish(&error)) || (writePage && !pageFile.finish(&error)))
        return failure(error);
    // Returns before either commit, so an incomplete document or page does not replace an earlier
    // file.
    if (!written)
        return failure(net->errorString());
    if ((writeDocument && !documentFile.commit(&error)) || (writePage && !pageFile.commit(&error)))
        return failure(error);
    import.leaveToSystem();
    return ExitSuccess;
}
