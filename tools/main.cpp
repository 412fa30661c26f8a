#include "dispatcher.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KOVRA_VERSION_STRING));
    return Dispatcher().run(QCoreApplication::arguments());
}
