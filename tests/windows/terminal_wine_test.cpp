#include "app/assembly.h"
#include "app/qttranslations.h"
#include "gate/pause.h"
#include "pattern/patternops.h"
#include "serial/win32comlink.h"
#include "window/captionbutton.h"
#include "window/controls.h"
#include "window/port/reconnect.h"
#include "words/portstatus.h"
#include "window/terminal.h"
#include "captionink.h"
#include "emulatorstream.h" // rowsOf
#include "winetest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <windows.h>

using namespace ledterm;
using ledterm::test::captionInk;
using ledterm::test::clickAt;
using ledterm::test::fromHarness;
using ledterm::test::insideFrame;
using ledterm::test::onUnixSide;
using ledterm::test::rowsOf;
using ledterm::test::wineSide;

namespace {

// The emulator's state lines so far, as run-wine-tests writes them to a file: register
// writes, and any byte it could not place.
struct EmulatorLog {
    std::vector<QJsonObject> writes;
    std::vector<QJsonObject> lost;
};

EmulatorLog readEmulator()
{
    EmulatorLog log;
    QFile file(wineSide(fromHarness("LEDTERM_WINE_EMULATOR_STATE")));
    if (!file.open(QIODevice::ReadOnly))
        return log;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(u"lost"))
            log.lost.push_back(object);
        else if (object.contains(u"register"))
            log.writes.push_back(object);
    }
    return log;
}

} // namespace

// The program's window under Wine, on Wine's COM5, whose far end is the device emulator:
// opened and driven by real X input, as a person at a Windows machine would.
class TerminalWineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt's Czech texts are found through the qt.conf beside the program, as the zip has them.
        QVERIFY(installQtCzech(*qApp));
        m_app = std::make_unique<Assembly>(m_link);
        m_window = &m_app->window();
        m_window->move(20, 20);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // No window manager on the test display: a click gives the window the focus.
        QVERIFY(onUnixSide(clickAt(m_window->findChild<QLineEdit *>("Text2"))));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), 15000);
    }
    void cleanupTestCase() { m_app.reset(); }

    void windowHasItsDesignedClientSizeAndTitle()
    {
        // What Windows itself holds for the window, not only Qt's idea of it.
        RECT client{};
        QVERIFY(GetClientRect(reinterpret_cast<HWND>(m_window->winId()), &client));
        QCOMPARE(QSize(client.right - client.left, client.bottom - client.top), QSize(466, 379));
        wchar_t title[256];
        const int n = GetWindowTextW(reinterpret_cast<HWND>(m_window->winId()), title, 256);
        QCOMPARE(QString::fromWCharArray(title, n), QStringLiteral("PICAXE a MAX7219 – ovládání LED matice 8×8"));

        // The screen as Wine shows it, for a person to look at; blank or one-coloured
        // would mean nothing was drawn.
        const QImage shot = m_window->screen()->grabWindow(0).toImage();
        QVERIFY(!shot.isNull());
        const QRect area(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x <= area.right(); x += 3)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));
        QVERIFY(shot.save(wineSide(fromHarness("LEDTERM_WINE_WORK") + QStringLiteral("/terminal-under-wine.png"))));
    }

    // Windows' fonts and whole-pixel advances: every designed caption still whole inside
    // its button ("UKONČENÍ PROGRAMU" was cut at top and bottom on two lines).
    void everyButtonShowsItsWholeCaption()
    {
        const auto buttons = m_window->findChildren<CaptionButton *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(buttons.size(), 8);
        for (CaptionButton *button : buttons) {
            const QRect lines = button->captionRect();
            const QRect ink = captionInk(button);
            const QString where = QStringLiteral("%1 (%2): lines at %3,%4 %5x%6, ink at %7,%8 %9x%10 in %11x%12")
                                      .arg(button->objectName(), button->text())
                                      .arg(lines.x())
                                      .arg(lines.y())
                                      .arg(lines.width())
                                      .arg(lines.height())
                                      .arg(ink.x())
                                      .arg(ink.y())
                                      .arg(ink.width())
                                      .arg(ink.height())
                                      .arg(button->width())
                                      .arg(button->height());
            qInfo("%s, %s", qPrintable(where),
                  button->fit() == CaptionButton::Fit::OneLine   ? "one line"
                  : button->fit() == CaptionButton::Fit::Wrapped ? "wrapped"
                                                                 : "narrowed");
            QVERIFY2(button->rect().contains(lines), qPrintable(where));
            QVERIFY2(!ink.isEmpty() && insideFrame(button).contains(ink), qPrintable(where));
        }
        QCOMPARE(m_window->findChild<CaptionButton *>(QStringLiteral("Command2"))->fit(), CaptionButton::Fit::Wrapped);
    }

    void openingCom5AndSendingPutsTheDesignedBytesOnTheWire()
    {
        auto *settings = m_window->findChild<QLineEdit *>("Text1");
        auto *status = m_window->findChild<QLineEdit *>("Text2");
        const QString text = fromHarness("LEDTERM_WINE_PORT_A") + QStringLiteral(":2400,N,8,1");
        QVERIFY(onUnixSide(clickAt(settings) + QStringLiteral(" key ctrl+a type --delay 20 '%1'").arg(text)));
        QTRY_COMPARE_WITH_TIMEOUT(settings->text(), text, 15000);
        QVERIFY(onUnixSide(clickAt(m_window->findChild<QPushButton *>("Command8"))));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), text + QStringLiteral(" : OTEVŘEN"), 15000);

        // Not symmetric, so that columns and rows mixed up would show.
        QString clicks = QStringLiteral("true");
        for (const auto &[c, r] : QList<QPair<int, int>>{{1, 1}, {2, 3}, {8, 2}, {5, 8}})
            clicks += QStringLiteral(" && ") + clickAt(m_window->findChild<QCheckBox *>(cellName(c, r)));
        QVERIFY(onUnixSide(clicks));
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(m_window->grid().pattern()),
                                  QStringList({"10000000", "00000001", "01000000", "00000000", "00000000", "00000000",
                                               "00000000", "00001000"}),
                                  15000);

        QVERIFY(onUnixSide(QStringLiteral("xdotool key F6 sleep 0.2 key F5")));
        // Prepare is five register writes, the pattern one per column.
        EmulatorLog log;
        QTRY_VERIFY_WITH_TIMEOUT((log = readEmulator()).writes.size() >= 13, 30000);
        QTest::qWait(1000); // nothing more follows
        log = readEmulator();
        QCOMPARE(log.writes.size(), size_t(13));
        QVERIFY(log.lost.empty());
        QCOMPARE(log.writes[0][u"register"].toString(), QStringLiteral("TEST"));
        const QJsonObject prepared = log.writes[4];
        QCOMPARE(prepared[u"shutdown"].toBool(), false);
        QCOMPARE(prepared[u"scanLimit"].toInt(), 7);
        QCOMPARE(prepared[u"decodeMode"].toInt(), 0);
        QCOMPARE(prepared[u"intensity"].toInt(), 7);
        QCOMPARE(rowsOf(log.writes.back()), rowsOf(m_window->grid().pattern()));
    }

    // Unplugged and plugged in again: COM5's far end goes, and with it its SERIALCOMM entry
    // (Windows drops it with the adapter; Wine keeps no DOS device names to ask), then a new
    // far end comes at the same COM5, and the entry once more. Turned on through the status
    // line's own menu, by a real right-click and click.
    void reconnectOpensCom5AgainOnceItIsBack()
    {
        auto *status = m_window->findChild<QLineEdit *>("Text2");
        const QString text = fromHarness("LEDTERM_WINE_PORT_A") + QStringLiteral(":2400,N,8,1");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), text + QStringLiteral(" : OTEVŘEN"), 15000);
        setRegistered(true);
        // Remembered from an earlier run in the same Wine prefix, maybe: off to begin with.
        m_window->findChild<QAction *>(QStringLiteral("reconnect"))->setChecked(false);
        QVERIFY(onUnixSide(clickAt(status).replace(QStringLiteral("click 1"), QStringLiteral("click 3"))));
        QMenu *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())), 15000);
        auto *on = m_window->findChild<QAction *>(QStringLiteral("reconnect"));
        QVERIFY(on && menu->actions().contains(on));
        const QPoint entry = menu->mapToGlobal(menu->actionGeometry(on).center());
        QVERIFY(onUnixSide(QStringLiteral("xdotool mousemove %1 %2 click 1").arg(entry.x()).arg(entry.y())));
        QTRY_VERIFY_WITH_TIMEOUT(on->isChecked(), 15000);

        const QString prefix = qEnvironmentVariable("WINEPREFIX");
        QVERIFY(!prefix.isEmpty());
        setRegistered(false);
        QVERIFY(onUnixSide(QStringLiteral("rm -f '%1/dosdevices/com5' && kill %2")
                               .arg(prefix, fromHarness("LEDTERM_WINE_EMULATOR_PID"))));
        // Wine shows a pulled adapter to a write only: a value sent from the entry box.
        QVERIFY(onUnixSide(clickAt(m_window->findChild<QWidget *>("Text3")) + QStringLiteral(" type --delay 20 '1'")
                           + QStringLiteral(" && xdotool key Return")));
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), text + QString::fromUtf16(waitingSuffix), 15000);

        // A far end at COM5 again, but Windows does not list the port yet: no open.
        const QString work = fromHarness("LEDTERM_WINE_WORK");
        QVERIFY(onUnixSide(
            QStringLiteral("setsid '%1' --text --state --link '%2/ledmatrix2' >'%2/emulator2.jsonl' 2>/dev/null "
                           "</dev/null & echo $! >'%2/emulator2.pid'; "
                           "for i in $(seq 100); do [ -e '%2/ledmatrix2' ] && break; sleep 0.1; done; "
                           "ln -sfn \"$(readlink -f '%2/ledmatrix2')\" '%3/dosdevices/com5'")
                .arg(fromHarness("LEDTERM_WINE_EMULATOR"), work, prefix)));
        QTest::qWait(3 * Reconnect::watchMs);
        QCOMPARE(status->text(), text + QString::fromUtf16(waitingSuffix));
        setRegistered(true);
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), text + QStringLiteral(" : OTEVŘEN"), 15000);
        setRegistered(false);
        on->setChecked(false);
    }

private:
    // COM5 as Windows lists a present port: a value under SERIALCOMM, as its driver writes it.
    static void setRegistered(bool present)
    {
        HKEY key = nullptr;
        QCOMPARE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                                 REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
                 LONG(ERROR_SUCCESS));
        const std::wstring port = fromHarness("LEDTERM_WINE_PORT_A").toStdWString();
        if (present)
            RegSetValueExW(key, L"\\Device\\WineTest5", 0, REG_SZ, reinterpret_cast<const BYTE *>(port.c_str()),
                           DWORD((port.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, L"\\Device\\WineTest5");
        RegCloseKey(key);
    }

    Win32ComLink m_link{pauseHandler};
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
};

QTEST_MAIN(TerminalWineTest)
#include "terminal_wine_test.moc"
