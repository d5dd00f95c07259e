#include "terminalonpty.h"
#include "xinput.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace ledterm;
using namespace std::chrono;
using ledterm::test::clickAt;
using ledterm::test::TerminalOnPty;
using ledterm::test::xdotool;

namespace {

// What a desktop's close button does: a WM_DELETE_WINDOW message from another X client.
void sendDeleteWindow(WId window)
{
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    const auto atom = [x](const char *name) {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    // A round trip, so the server has passed the message on before this client goes.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    xcb_disconnect(x);
}

QByteArray allLedsOffBytes()
{
    QByteArray bytes;
    for (int digit = 1; digit <= 8; ++digit)
        bytes.append(char(digit)).append('\0');
    return bytes;
}

} // namespace

// The program ended while "VYPNOUT LED" runs: the sequence still completes on the wire,
// then the close sequence runs once and the program ends. Real X input, under Xvfb.
class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void endingDuringAllLedsOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("desktop's close (WM_DELETE_WINDOW)") << "delete";
        QTest::newRow("KONEC clicked") << "Command3";
        QTest::newRow("window destroyed (xdotool windowclose)") << "destroy";
    }

    void endingDuringAllLedsOff()
    {
        QFETCH(QString, how);
        TerminalOnPty f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QVERIFY(f.opened());
        const WId window = f.window.winId();
        f.calls.calls.clear();

        // A second into the 6.4 s sequence (the handler's pause lets this timer fire).
        xdotool(clickAt(f.button("Command7")));
        QTimer ending;
        connect(&ending, &QTimer::timeout, this, [&] {
            if (f.wire->arrivals().size() < 3)
                return;
            ending.stop();
            if (how == u"delete")
                sendDeleteWindow(window);
            else if (how == u"destroy")
                xdotool(QStringLiteral("xdotool windowclose %1").arg(window));
            else
                xdotool(clickAt(f.button(qPrintable(how))));
        });
        ending.start(20);
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); }); // the program never ended

        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(f.wire->waitFor(16, 1000));
        QCOMPARE(f.wire->bytes(), allLedsOffBytes());
        // The whole sequence, its last pause included, then the close sequence, once.
        const QStringList calls = f.calls.calls;
        QCOMPARE(calls.count(QStringLiteral("CLOSECOM")), 1);
        QCOMPARE(calls.mid(calls.size() - 4),
                 QStringList({QStringLiteral("DELAY 400"), QStringLiteral("DTR 0"), QStringLiteral("RTS 0"),
                              QStringLiteral("CLOSECOM")}));
        QCOMPARE(calls.count(QStringLiteral("DELAY 400")), 16);

        // Nothing is left running: no tick polls the link any more.
        const int reads = f.calls.reads;
        QTest::qWait(300);
        QCOMPARE(f.calls.reads, reads);
    }
};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"
