#include "console.h"
#include "dispatcher.h"
#include "exitstatus.h"
#include "heapreuse.h"
#include "progress.h"
#include "signalcleanup.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <new>

int main(int argc, char* argv[])
{
    HeapReuse::install();
    SignalCleanup::install();
    // Beyond the file-size limit (ulimit -f) a write then fails with EFBIG
    // and the tool says so, instead of being killed without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    Console::installMessageHandler();
    try {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("kovra"));
        QCoreApplication::setApplicationVersion(QStringLiteral(KOVRA_VERSION_STRING));
        const int status = Dispatcher().run(QCoreApplication::arguments());
        Progress::stop();
        return status;
    } catch (const std::bad_alloc&) {
        // Whatever was allocated for the work is freed by now; the text is
        // kept ready by Progress so that saying it needs no memory.
        Progress::stop();
        std::fprintf(stderr, "error: out of memory while %s\n", Progress::activity());
        return ExitFailure;
    }
}
