#include "citybuilder.h"
#include "citygenerator.h"
#include "citylayout.h"
#include "controllerfiles.h"

#include "tesmonetwork.h"
#include "tesmonetworkfile.h"
#include "tesmotrafficstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestCityGenerator : public QObject
{
    Q_OBJECT

private slots:
    void networkFile_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("indented");
        // 9x8 has every kind of element: trams with stops, crosswalks,
        // pockets, both kinds of lane group, junctions without signals.
        QTest::newRow("9x8 compact") << 9 << 8 << false;
        QTest::newRow("9x8 indented") << 9 << 8 << true;
        QTest::newRow("1x1 compact") << 1 << 1 << false;
        // More roads and nodes than one part of the city holds, so that the
        // compact file is put together from several.
        QTest::newRow("46x30 compact") << 46 << 30 << false;
    }

    // The file written as it is made, part by part, holds the bytes the JSON
    // library writes for the whole city's document.
    void networkFile()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, indented);

        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        CityGenerator generator(width, height);
        generator.setIndented(indented);
        QString error;
        QVERIFY2(generator.write(directory.path(), &error), qPrintable(error));
        QFile file(directory.filePath(QStringLiteral("network.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));

        const CityLayout layout(width, height);
        CityBuilder builder(layout);
        QVERIFY2(builder.build(), qPrintable(builder.errorString()));
        const std::unique_ptr<Tesmo::Network> network(builder.takeNetwork());
        const std::unique_ptr<Tesmo::TrafficState> state(builder.takeState());
        const QByteArray expected = Tesmo::NetworkFile::write(network.get(), state.get(), !indented);
        QCOMPARE(file.readAll(), expected);

        // Each part writes the controllers of its own junctions, complete.
        QTemporaryDir wholeCity;
        QVERIFY(wholeCity.isValid());
        QVERIFY2(ControllerFiles::write(network.get(), layout, wholeCity.path(), &error), qPrintable(error));
        const QDir written(directory.filePath(QStringLiteral("config")));
        const QStringList names = QDir(wholeCity.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(written.entryList(QDir::Files, QDir::Name), names);
        for (const QString& name : names) {
            QFile actual(written.filePath(name));
            QFile wanted(QDir(wholeCity.path()).filePath(name));
            QVERIFY(actual.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
            QVERIFY2(actual.readAll() == wanted.readAll(), qPrintable(name));
        }
    }

    // A network file that cannot be written is an error naming the file.
    void unwritableFile()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QVERIFY(QDir(directory.path()).mkdir(QStringLiteral("network.json")));
        QString error;
        QVERIFY(!CityGenerator(2, 2).write(directory.path(), &error));
        QVERIFY2(error.contains(QLatin1String("network.json")), qPrintable(error));
    }
};

QTEST_APPLESS_MAIN(TestCityGenerator)
#include "tst_citygenerator.moc"
