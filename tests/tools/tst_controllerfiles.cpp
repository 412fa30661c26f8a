/*
 * Alters copies of the example district's configuration directory, runs kovra on them and compares
 * the complete standard error. linksAndNames_data() describes each alteration in a small notation,
 * which linksAndNames() carries out entry by entry before it runs graph. The second pair of
 * functions makes one controller file the output of exec and varies only its permissions. Both
 * work on copies from copyDistrictConfig(), so the shared example stays as it is, and both build
 * their expected lines from the warning templates below.
 */
#include "toolpaths.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which controller file the tool warns about as a symbolic link to nothing
// and which one the import reads, for what may stand at a junction's two
// names. The example district has controller files for traffic lights 1 to
// 4 (1 and 3 as .cnf, 2 and 4 as .json) and none for 5.

namespace {

using ToolPaths::district;

// %1 is the link and %2 the target it names. The text is compared letter by letter with the
// tool's, as is the next one.
const QString linkWarning = QStringLiteral("warning: %1: a symbolic link to %2, which does not exist");
const QString missingWarning = QStringLiteral("warning: Configuration file for granule %1 not exists");

// A copy of the district's configuration directory as `dir`.
bool copyDistrictConfig(const QDir& dir)
{
    // mkdir() creates one level only and fails when the directory exists, so the parent must be
    // there and the copy starts out empty.
    if (!QDir().mkdir(dir.path()))
        return false;
    const QDir source(district(QStringLiteral("config")));
    // Only plain files at the top level are copied; subdirectories would be left out.
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), dir.filePath(name)))
            return false;
    }
    return true;
}

} // namespace

class tst_ControllerFiles : public QObject
{
    Q_OBJECT
private slots:
    void linksAndNames_data();
    void linksAndNames();
    void unreadableFileIsNoInput_data();
    void unreadableFileIsNoInput();
};

// The warnings are listed in the exact order expected. Junction 5 appears in most rows because the
// untouched district already lacks its file.
void tst_ControllerFiles::linksAndNames_data()
{
    // Made in a copy of the district's configuration directory: "NAME->TARGET"
    // a symbolic link, "NAME/" a directory, "-NAME" a file removed, "NAME" a
    // copy of dat00003.cnf. In the warnings, DIR stands for the directory.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("warnings");

    const QString gone = QStringLiteral("DIR/gone.cnf");
    // The removal has to come first, as the link needs the name to be free. Junction 1 then has
    // nothing to read, so it is reported twice: for the link and for the missing file.
    QTest::newRow("the .cnf of a junction without .json")
        << QStringList{"-dat00001.cnf", "dat00001.cnf->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00001.cnf", gone), missingWarning.arg(1), missingWarning.arg(5)};
    // The dead link is reported although dat00002.json still supplies the junction, so there is no
    // missing-file warning for 2.
    QTest::newRow("a .cnf beside a .json that is read")
        << QStringList{"dat00002.cnf->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00002.cnf", gone), missingWarning.arg(5)};
    QTest::newRow("the .json when there is no .cnf")
        << QStringList{"dat00005.json->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00005.json", gone), missingWarning.arg(5)};
    // No link warning here, unlike the row with the two names exchanged: the .cnf comes first, and
    // once it is found the .json does not matter.
    QTest::newRow("a .json beside a .cnf that is read")
        << QStringList{"dat00003.json->gone.cnf"} << QStringList{missingWarning.arg(5)};
    QTest::newRow("a name in capitals is another name")
        << QStringList{"DAT00005.CNF->gone.cnf"} << QStringList{missingWarning.arg(5)};
    QTest::newRow("a name that is not zero-filled")
        << QStringList{"dat5.cnf->gone.cnf"} << QStringList{missingWarning.arg(5)};
    QTest::newRow("a hidden name") << QStringList{".dat00005.cnf->gone.cnf"} << QStringList{missingWarning.arg(5)};
    // Junction 5 now has a file through the link, so even its usual warning is gone.
    QTest::newRow("a link to a file is read")
        << QStringList{"dat00005.cnf->dat00003.cnf"} << QStringList{};
    // The warning names the direct target, link.cnf, and not the end of the chain. link.cnf is not
    // a junction's name and gets no warning of its own.
    QTest::newRow("a link to a link to nothing")
        << QStringList{"dat00005.cnf->link.cnf", "link.cnf->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00005.cnf", QStringLiteral("DIR/link.cnf")), missingWarning.arg(5)};
    // Whatever stands at the .cnf name decides: the directory is reported as unreadable, and
    // neither the dead .json link nor a missing file is mentioned.
    QTest::newRow("a directory at the .cnf hides the .json")
        << QStringList{"dat00005.cnf/", "dat00005.json->gone.cnf"}
        << QStringList{QStringLiteral("warning: Cannot read configuration file DIR/dat00005.cnf: not a regular file "
                                      "(a directory)")};
    QTest::newRow("beside a name beyond ASCII")
        << QStringList{"dat\u00e4.cnf", "dat00005.cnf->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00005.cnf", gone), missingWarning.arg(5)};
    // Made in the order 4, 3 but reported as 3, 4, with the link warnings ahead of the missing
    // ones. Junction 4 still has its .json and is not missing; junction 3 has lost its .cnf and
    // is.
    QTest::newRow("links before the import's warnings, by junction")
        << QStringList{"dat00004.cnf->gone.cnf", "-dat00003.cnf", "dat00003.json->gone.cnf"}
        << QStringList{linkWarning.arg("DIR/dat00003.json", gone), linkWarning.arg("DIR/dat00004.cnf", gone),
                       missingWarning.arg(3), missingWarning.arg(5)};
}

void tst_ControllerFiles::linksAndNames()
{
    QFETCH(QStringList, made);
    QFETCH(QStringList, warnings);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A subdirectory of the temporary one, so that graph.json can be written beside the
    // configuration and not into it.
    const QDir dir(root.filePath(QStringLiteral("config")));
    QVERIFY(copyDistrictConfig(dir));
    for (const QString& entry : made) {
        // For "dat00001.cnf->gone.cnf" the arrow is at 12: left(12) is the link's name and mid(14)
        // its target. The target is made a full path, which is why the warnings show DIR/gone.cnf.
        // An entry such as "-dat00001.cnf" contains no "->" and falls through to the removal.
        const int arrow = entry.indexOf(QLatin1String("->"));
        if (arrow > 0)
            QVERIFY(QFile::link(dir.filePath(entry.mid(arrow + 2)), dir.filePath(entry.left(arrow))));
        else if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(dir.mkdir(entry.chopped(1)));
        else if (entry.startsWith(QLatin1Char('-')))
            QVERIFY(QFile::remove(dir.filePath(entry.mid(1))));
        else
            QVERIFY(QFile::copy(dir.filePath(QStringLiteral("dat00003.cnf")), dir.filePath(entry)));
    }

    const ToolRun run({QStringLiteral("graph"), district(QStringLiteral("network.json")),
                       QStringLiteral("--config-dir"), dir.path(), QStringLiteral("-o"),
                       root.filePath(QStringLiteral("graph.json"))});
    QVERIFY(run.finished());
    // Dead links and missing files are warnings only; the graph is still made.
    QCOMPARE(run.exitCode(), 0);
    // Replaces both occurrences in a link warning, the link and its target.
    for (QString& warning : warnings)
        warning.replace(QLatin1String("DIR"), dir.path());
    QCOMPARE(run.errorLines(), warnings);
}

void tst_ControllerFiles::unreadableFileIsNoInput_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("a file that may be read is kept") << true;
    QTest::newRow("one that may not be read is replaced") << false;
}

void tst_ControllerFiles::unreadableFileIsNoInput()
{
#ifdef Q_OS_UNIX
    // The output may replace a controller file that the command cannot
    // read: reading it fails anyway, and the import says so. The superuser
    // reads every file, so as root the tool runs as the user "nobody", in
    // a directory that everyone may change.
    QFETCH(bool, readable);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.filePath(QStringLiteral("config")));
    QVERIFY(copyDistrictConfig(dir));
    const QString output = dir.filePath(QStringLiteral("dat00001.cnf"));
    // Every permission for everyone. QTemporaryDir creates its directory for the owner alone, so
    // another user could not reach config below it; both levels are opened, since replacing a file
    // needs write permission on its directory.
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(root.path(), all));
    QVERIFY(QFile::setPermissions(dir.path(), all));
    // ReadOther lets "nobody", who does not own the file, read it. WriteOwner alone denies reading
    // even to the owner, so the case also holds when the test does not run as root.
    QVERIFY(QFile::setPermissions(output, readable ? QFileDevice::ReadOwner | QFileDevice::ReadOther
                                                   : QFileDevice::WriteOwner));
    const QStringList arguments{QStringLiteral("exec"), district(QStringLiteral("network.json")),
                                QStringLiteral("--config-dir"), dir.path(), QStringLiteral("-o"), output};
    int exitCode = -1;
    QString errorText;
    if (!ToolRun::runUnprivileged(arguments, &exitCode, &errorText))
        QSKIP("the user nobody cannot run the tool from this build directory");
    // A readable controller file is an input, so the command refuses to write over it.
    if (readable) {
        QCOMPARE(exitCode, 1);
        QCOMPARE(errorText, QStringLiteral("error: cannot write %1: it is the controller file %1, which this "
                                           "command reads\n")
                                .arg(output));
        return;
    }
    QCOMPARE(exitCode, 0);
    // Junction 1 is reported as unreadable and not as missing; 5 is missing as ever. The
    // two-argument arg() fills both places in one pass, so a percent sign in the path cannot be
    // taken for a place marker.
    QCOMPARE(errorText, QStringLiteral("warning: Cannot read configuration file %1: Permission denied\n"
                                       "%2\n")
                            .arg(output, missingWarning.arg(5)));
    // The opening brace shows that the JSON document now stands where the controller file was.
    QVERIFY(ToolRun::readFile(output).startsWith('{'));
#else
    QSKIP("permissions of this kind are those of Unix");
#endif
}

QTEST_GUILESS_MAIN(tst_ControllerFiles)

#include "tst_controllerfiles.moc"
