#include "app/demoemulator.h"

#include <QCoreApplication>
#include <QTest>

using namespace ledterm;

// Why --demo could not start its emulator, in Czech as the rest of the command line says it:
// a program that is not there, and one that ends before its port is ready.
class DemoEmulatorTest : public QObject {
    Q_OBJECT
private slots:
    void saysWhyItCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("why");
        QTest::newRow("no such program")
            << "/nonexistent/led-matrix-emulator"
            << "/nonexistent/led-matrix-emulator nelze spustit (chybí, nebo chybí právo ho spustit)";
        QTest::newRow("one that ends at once") << "/bin/false"
                                               << "emulátor skončil se stavem 1 dřív, než byl jeho port připraven";
    }
    void saysWhyItCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, why);
        DemoEmulator emulator(program);
        QString said;
        QVERIFY(!emulator.start(&said));
        QCOMPARE(said, why);
    }
};

QTEST_GUILESS_MAIN(DemoEmulatorTest)
#include "demoemulator_test.moc"
