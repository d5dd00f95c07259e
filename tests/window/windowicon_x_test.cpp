#include "app/assembly.h"
#include "window/help/helpwindow.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>

using namespace ledterm;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

namespace {

// A window's _NET_WM_ICON as a desktop reads it, from a connection of its own: each picture
// by its size, ARGB32.
std::map<int, QImage> desktopIcons(WId window)
{
    std::map<int, QImage> icons;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    const char name[] = "_NET_WM_ICON";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
    xcb_get_property_reply_t *property = atom ? xcb_get_property_reply(x,
                                                                       xcb_get_property(x, 0, xcb_window_t(window),
                                                                                        atom->atom, XCB_ATOM_CARDINAL,
                                                                                        0, 1 << 20),
                                                                       nullptr)
                                              : nullptr;
    if (property && property->format == 32) {
        const auto *words = static_cast<const quint32 *>(xcb_get_property_value(property));
        const int count = xcb_get_property_value_length(property) / 4;
        for (int at = 0; at + 2 <= count;) {
            const int width = int(words[at]);
            const int height = int(words[at + 1]);
            if (width <= 0 || height <= 0 || at + 2 + width * height > count)
                break;
            QImage image(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), words + at + 2 + y * width, size_t(width) * 4);
            icons[width] = image;
            at += 2 + width * height;
        }
    }
    std::free(property);
    std::free(atom);
    xcb_disconnect(x);
    return icons;
}

} // namespace

// What the desktop shows for the windows (the task bar, the switcher): the icon's four
// pictures, pixel for pixel those of the desktop's icon theme, on the main window and on a
// second window made long after start (the help, at F1). Real X, under Xvfb.
class WindowIconXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void theDesktopGetsTheIconsPictures()
    {
        QApplication::setWindowIcon(Terminal::icon()); // as the program does at start
        RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        QVERIFY(ledterm::test::showForRealInput(&window));
        xdotool(QStringLiteral("xdotool key F1"));
        HelpWindow *help = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((help = window.findChild<HelpWindow *>()) && help->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(help));

        for (QWidget *shown : {static_cast<QWidget *>(&window), static_cast<QWidget *>(help)}) {
            const std::map<int, QImage> icons = desktopIcons(shown->winId());
            QStringList sizes;
            for (const auto &[size, image] : icons)
                sizes << QString::number(size);
            QCOMPARE(sizes, QStringList({"16", "32", "48", "256"}));
            for (const auto &[size, image] : icons) {
                const QString png = QStringLiteral(LEDTERM_RESOURCES "/icons/%1x%1.png").arg(size);
                QVERIFY2(image == QImage(png).convertToFormat(QImage::Format_ARGB32),
                         qPrintable(shown->objectName() + QStringLiteral(": %1 px").arg(size)));
            }
        }
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(WindowIconXTest)
#include "windowicon_x_test.moc"
