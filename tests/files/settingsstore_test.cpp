#include "files/settingsstore.h"
#include "show/orientationsetting.h"
#include "show/pacesetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <csignal>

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

    // The window as a user starts it, over an old file: its known keys move whole and the
    // old file goes, or nothing moves, the old file stays and standard error says so once.
    // Junk a damaged file holds is never copied.
    void theWindowMovesTheOldFileWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("damage"); // "": none; "unreadable"; "no new folder"
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("saying");
        QTest::newRow("known keys among junk") << QByteArray(
            "[General]\n%U00FFFD%U00FFFD=@String(\\0\\0)\nstray=1\n[sending]\npaceMs=20\n[module]\norientation=mirror\n"
            "[port]\nlastOpened=/dev/ttyS9:50,N,5,1\n")
                                               << QString() << true << QString();
        QTest::newRow("nothing known") << QByteArray("[General]\njunk=yes\n") << QString() << true << QString();
        QTest::newRow("an old file nobody may read") << QByteArray("[sending]\npaceMs=20\n") << "unreadable" << false
                                                     << "nelze přečíst; zůstává, kde je, a nic z něj se nepřeneslo";
        QTest::newRow("a new file that cannot be written")
            << QByteArray("[sending]\npaceMs=20\n") << "no new folder" << false << "nelze přenést do ";
    }
    void theWindowMovesTheOldFileWholeOrNotAtAll()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, damage);
        QFETCH(bool, moved);
        QFETCH(QString, saying);
        QTemporaryDir config;
        const QString oldPath = config.filePath(QStringLiteral("Unknown Organization/led-matrix-terminal.conf"));
        const QString newPath = config.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf"));
        writeFile(oldPath, old);
        QStringList command{QStringLiteral(LEDTERM_PATH), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                            QStringLiteral("--port"),
                            config.filePath(QStringLiteral("none")) + QStringLiteral(":2400,N,8,1")};
        if (damage == u"unreadable") {
            QCOMPARE(::chmod(QFile::encodeName(oldPath).constData(), 0), 0);
            // Root reads any file; without these two capabilities it reads as anyone does.
            command = QStringList{QStringLiteral("setpriv"),
                                  QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                                  QStringLiteral("--inh-caps=-dac_override,-dac_read_search")}
                      + command;
        } else if (damage == u"no new folder") {
            writeFile(config.filePath(QStringLiteral("led-matrix-terminal")), "a file where the folder goes");
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(command.takeFirst(), command);
        QVERIFY(program.waitForStarted());
        QString err;
        const auto settled = [&] {
            err += QString::fromUtf8(program.readAllStandardError());
            return moved ? !QFile::exists(oldPath) : err.contains(saying);
        };
        QVERIFY2(QTest::qWaitFor(settled, 10000), qPrintable(err));
        // The window has read its settings many times by now.
        QTest::qWait(500);
        // It ends cleanly on SIGTERM once it catches it (a loaded machine may take longer to
        // get there than to move the file): wait for that, not for a time.
        const auto catchesTerm = [&] {
            QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:"))
                    return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
            return false;
        };
        QVERIFY(QTest::qWaitFor(catchesTerm, 10000));
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        err += QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        if (!moved) {
            QVERIFY(QFile::exists(oldPath));
            QVERIFY(::chmod(QFile::encodeName(oldPath).constData(), 0600) == 0);
            QFile kept(oldPath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), old);
            QCOMPARE(err.count(saying), 1);
            // Qt may have said something of its own first.
            QVERIFY2(err.contains(QStringLiteral("\nled-matrix-terminal: starší nastavení ") + oldPath)
                         || err.startsWith(QStringLiteral("led-matrix-terminal: starší nastavení ") + oldPath),
                     qPrintable(err));
            if (damage == u"unreadable")
                QVERIFY(!QSettings(newPath, QSettings::IniFormat).contains("sending/paceMs"));
            return;
        }
        QVERIFY2(!err.contains(QStringLiteral("nastavení")), qPrintable(err));
        QSettings now(newPath, QSettings::IniFormat);
        QStringList keys = now.allKeys();
        keys.removeAll(QStringLiteral("port/lastOpened")); // the window's own, if it opened
        keys.sort();
        const QStringList known{QStringLiteral("module/orientation"), QStringLiteral("sending/paceMs")};
        if (old.contains("paceMs")) {
            QCOMPARE(keys, known);
            QCOMPARE(now.value("sending/paceMs").toDouble(), 20.0);
            QCOMPARE(now.value("module/orientation").toString(), QStringLiteral("mirror"));
            QVERIFY(!now.contains("port/lastOpened"));
        } else {
            for (const QString &key : keys)
                QVERIFY2(known.contains(key), qPrintable(key));
        }
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settingsstore_test.moc"
