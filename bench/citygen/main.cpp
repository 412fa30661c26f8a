// kovra-citygen: writes a synthetic city for trying out and measuring the
// conversion of whole cities.

#include "citygenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

// Exits with 0 when the city is written, 1 when the generator fails and 2 when the arguments are
// wrong.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra-citygen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Writes a synthetic city of WxH signalised junctions: DIR/network.json (road network\n"
            "and traffic state) and DIR/config/ (one controller file per signalised junction).\n"
            "The same arguments always give the same files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("size"), QStringLiteral("Grid size, for example 40x40."));
    parser.addPositionalArgument(QStringLiteral("dir"), QStringLiteral("Output directory."));
    parser.addOption({ QStringLiteral("indented"), QStringLiteral("Write the network file indented.") });
    // Handles --help and unknown options by itself and ends the process, so only the positional
    // arguments are left to check.
    parser.process(app);

    QTextStream err(stderr);
    const QStringList arguments = parser.positionalArguments();
    // With no arguments value(0) is an empty string, which does not match. Four digits at most
    // keep both numbers well within an int; "40x25" gives a width of 40 and a height of 25.
    const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$")).match(arguments.value(0));
    if (arguments.size() != 2 || !size.hasMatch()) {
        err << "usage: kovra-citygen WxH DIR [--indented]\n";
        return 2;
    }

    CityGenerator generator(size.captured(1).toInt(), size.captured(2).toInt());
    generator.setIndented(parser.isSet(QStringLiteral("indented")));
    QString error;
    // The directory exists at index 1 because the check above requires exactly two arguments.
    if (!generator.write(arguments.at(1), &error)) {
        err << "kovra-citygen: " << error << '\n';
        return 1;
    }
    return 0;
}
