#include "files/settingsstore.h"
#include "show/orientationsetting.h"
#include "show/pacesetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace ledterm;

namespace {

QString configHome()
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// The store is the file the README names, and an older build's values move into it the
// first time a process asks for it: so these run in this order, in a process of their own.
class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Never the user's own files.
        QVERIFY(!configHome().isEmpty());
        QVERIFY(configHome() != QDir::homePath() + QStringLiteral("/.config"));
        QDir(configHome()).removeRecursively();
    }

    // A value kept only in the old file is moved, one chosen since in the new file stays,
    // and the old file is gone, so nothing is moved twice.
    void theOldFilesValuesAreMovedOnce()
    {
        const QString oldPath = configHome() + QStringLiteral("/Unknown Organization/led-matrix-terminal.conf");
        const QString newPath = configHome() + QStringLiteral("/led-matrix-terminal/led-matrix-terminal.conf");
        writeFile(oldPath, "[sending]\npaceMs=20\n[module]\norientation=mirror\n");
        writeFile(newPath, "[port]\nlastOpened=\"/dev/ttyUSB0:2400,N,8,1\"\n[sending]\npaceMs=50\n");

        QSettings store = settingsStore();
        QCOMPARE(store.fileName(), newPath);
        QCOMPARE(store.value("sending/paceMs").toDouble(), 50.0);
        QCOMPARE(store.value("module/orientation").toString(), QStringLiteral("mirror"));
        QCOMPARE(store.value("port/lastOpened").toString(), QStringLiteral("/dev/ttyUSB0:2400,N,8,1"));
        QVERIFY(!QFile::exists(oldPath));

        OrientationSetting orientation;
        QCOMPARE(orientation.way(), ModuleWay::Mirror);
        PaceSetting pace;
        QCOMPARE(pace.ms(), 50.0);

        // An old file that turns up later in the same process is left alone.
        writeFile(oldPath, "[sending]\npaceMs=20\n");
        settingsStore().remove("sending/paceMs");
        QVERIFY(!settingsStore().contains("sending/paceMs"));
        QVERIFY(QFile::exists(oldPath));
    }

    // What a hand-edited file holds is put right, never taken as it is.
    void aStoredPaceIsReadWithinItsRange_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("nothing stored") << QVariant() << 400.0;
        QTest::newRow("a pace") << QVariant(37.5) << 37.5;
        QTest::newRow("text") << QVariant(QStringLiteral("rychle")) << 400.0;
        QTest::newRow("below the shortest") << QVariant(0.5) << 1.0;
        QTest::newRow("above the longest") << QVariant(1e9) << 1000.0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("nan")) << 400.0;
    }
    void aStoredPaceIsReadWithinItsRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        if (stored.isValid())
            settingsStore().setValue("sending/paceMs", stored);
        else
            settingsStore().remove("sending/paceMs");
        QCOMPARE(PaceSetting().ms(), expected);
    }

    // A program that sets its pace and orientation for one run reads the remembered ones
    // and leaves them as they were.
    void aSettingForOneRunIsNotWritten()
    {
        settingsStore().setValue("sending/paceMs", 100.0);
        settingsStore().setValue("module/orientation", QStringLiteral("normal"));
        PaceSetting pace(Remember::No);
        OrientationSetting orientation(Remember::No);
        QCOMPARE(pace.ms(), 100.0);
        pace.setMs(20);
        orientation.setWay(ModuleWay::Mirror);
        QCOMPARE(pace.ms(), 20.0);
        QCOMPARE(settingsStore().value("sending/paceMs").toDouble(), 100.0);
        QCOMPARE(settingsStore().value("module/orientation").toString(), QStringLiteral("normal"));

        PaceSetting remembered;
        remembered.setMs(50);
        QCOMPARE(settingsStore().value("sending/paceMs").toDouble(), 50.0);
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settingsstore_test.moc"
