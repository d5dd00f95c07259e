#include "files/openedsettings.h"
#include "window/port/portcompleter.h"
#include "app/assembly.h"
#include "cli/commandline.h"
#include "window/terminal.h"
#include "recordingcomlink.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

// The settings box suggests the ports the machine has. QSerialPortInfo never lists
// pseudo-terminals, so the ports here come from the test.
class PortCompleterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void init()
    {
        m_listings = 0;
        m_app = std::make_unique<Assembly>(m_link);
        m_window = &m_app->window();
        m_app->setPortLister([this] {
            ++m_listings;
            return m_ports;
        });
        m_box = m_window->findChild<QLineEdit *>("Text1");
        // Room left of the window, where a list wider than the box grows.
        m_window->move(300, 40);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
        rememberOpenedSettings(QString());
    }

    void lineSettingsOfASettingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("as first shown") << "COM1:2400,N,8,1"
                                        << "2400,N,8,1";
        QTest::newRow("colons in the device path") << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0:9600,E,7,2"
                                                   << "9600,E,7,2";
        QTest::newRow("nothing after the colon") << "COM1:"
                                                 << "2400,N,8,1";
        QTest::newRow("no colon") << "/dev/ttyUSB0"
                                  << "2400,N,8,1";
    }
    void lineSettingsOfASettingsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(lineSettingsOf(text), line);
    }

    void portsAppearWithTheirDescriptionsAndAPickKeepsTheLineSettings()
    {
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")},
                   {QStringLiteral("/dev/ttyACM0"), QString()}};
        m_box->setText(QStringLiteral("COM1:9600,E,7,1"));
        refocus();

        // Typing is never overwritten: the suggestions only show.
        m_box->selectAll();
        QTest::keyClicks(m_box, "usb");
        QCOMPARE(m_box->text(), QStringLiteral("usb"));
        QAbstractItemView *popup = this->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), QStringList({QStringLiteral("/dev/ttyUSB0:9600,E,7,1   FT232R USB UART")}));
        QCOMPARE(m_box->text(), QStringLiteral("usb"));

        // Moving onto the entry changes nothing yet; picking it fills the box, line
        // settings kept, without the description.
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(popup->currentIndex().row(), 0);
        QCOMPARE(m_box->text(), QStringLiteral("usb"));
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(m_box->text(), QStringLiteral("/dev/ttyUSB0:9600,E,7,1"));

        // Down shows every port; passing over them and Escape leave the text as it was.
        m_box->setText(QStringLiteral("typed by hand"));
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), QStringList({QStringLiteral("/dev/ttyUSB0:9600,E,7,1   FT232R USB UART"),
                                            QStringLiteral("/dev/ttyACM0:9600,E,7,1")}));
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(m_box->text(), QStringLiteral("typed by hand"));
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(m_box->text(), QStringLiteral("typed by hand"));
    }

    // An adapter's name longer than the box shows whole where the screen has room: the
    // list is wider than the box, and grows to the left rather than over the buttons beside
    // the box. With the window at the screen's left edge it is cut in the middle, whole in
    // its tool tip, its description on a line of its own.
    void theListIsWideEnoughForTheAdaptersName_data()
    {
        QTest::addColumn<int>("windowLeft");
        QTest::addColumn<bool>("whole");
        QTest::newRow("room left of the window") << 300 << true;
        QTest::newRow("the window at the screen's edge") << 0 << false;
    }
    void theListIsWideEnoughForTheAdaptersName()
    {
        QFETCH(int, windowLeft);
        QFETCH(bool, whole);
        m_window->move(windowLeft, 40);
        QTRY_COMPARE(m_window->pos().x(), windowLeft);
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("Prolific Technology Inc. USB-Serial Controller D")},
                   {QStringLiteral("/dev/ttyS4"), QString()}};
        refocus();
        QTest::keyClick(m_box, Qt::Key_Down);
        QAbstractItemView *popup = this->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup).size(), 2);
        QCOMPARE_GT(popup->width(), m_box->width());
        const QString full = QStringLiteral(
            "/dev/ttyUSB0:2400,N,8,1   Prolific Technology Inc. USB-Serial Controller D");
        QCOMPARE(shown(popup).first() == full, whole);
        QCOMPARE_GE(popup->viewport()->width(), popup->sizeHintForColumn(0));
        const QRect list = popup->window()->geometry();
        for (const QPushButton *button : m_window->findChildren<QPushButton *>())
            QVERIFY2(!list.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())),
                     qPrintable(button->text()));
        QCOMPARE(popup->model()->index(0, 0).data(Qt::ToolTipRole).toString(), full);
        // Whatever still does not fit loses its middle, also in the list made at the first ask.
        QCOMPARE(popup->textElideMode(), Qt::ElideMiddle);
    }

    // Typed to the letter, the one suggestion left goes away; a letter less, it shows.
    void theListGoesOnceTheTextIsTheOneSuggestion()
    {
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")},
                   {QStringLiteral("/dev/ttyACM0"), QString()}};
        m_box->setText(QStringLiteral("COM1:2400,N,8,1"));
        refocus();
        m_box->selectAll();
        QTest::keyClicks(m_box, "/dev/ttyUSB0:2400,N,8,");
        QAbstractItemView *popup = this->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClicks(m_box, "1");
        QVERIFY(!popup->isVisible());
        QTest::keyClick(m_box, Qt::Key_Backspace);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), QStringList({QStringLiteral("/dev/ttyUSB0:2400,N,8,1   FT232R USB UART")}));
        // Two that hold the text: both stay, the one typed whole among them.
        m_box->selectAll();
        QTest::keyClicks(m_box, "/dev/tty");
        QTRY_COMPARE(shown(popup).size(), 2);
    }

    void theListIsReadAgainOnTheNextVisit()
    {
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("first adapter")}};
        refocus();
        QTest::keyClick(m_box, Qt::Key_Down);
        QAbstractItemView *popup = this->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        m_ports = {{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("plugged in later")}};
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), QStringList({QStringLiteral("/dev/ttyUSB0:2400,N,8,1   first adapter")}));
        QTest::keyClick(popup, Qt::Key_Escape);
        refocus();
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), QStringList({QStringLiteral("/dev/ttyUSB1:2400,N,8,1   plugged in later")}));
        QTest::keyClick(popup, Qt::Key_Escape);
    }

    // Listing the ports opens each of them (DTR drops and rises, which resets many boards):
    // not for the focus the box gets at start-up, only when the user asks, once a visit.
    void thePortsAreListedOnlyWhenAsked()
    {
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QString()}};
        QVERIFY(m_box->hasFocus());
        refocus();
        QCOMPARE(m_listings, 0);
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup()->isVisible());
        QCOMPARE(m_listings, 1);
        QTest::keyClick(popup(), Qt::Key_Escape);
        QTest::keyClicks(m_box, "x");
        QTest::keyClick(m_box, Qt::Key_Down);
        QCOMPARE(m_listings, 1);
        refocus();
        QCOMPARE(m_listings, 1);
        QTest::keyClicks(m_box, "usb");
        QCOMPARE(m_listings, 2);
    }

    void theTextThatLastOpenedComesFirst()
    {
        m_ports = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")},
                   {QStringLiteral("/dev/ttyACM0"), QString()}};
        const auto open = [this](const QString &text, OpenFailure failure) {
            m_link.openOutcome = {failure};
            m_box->setText(text);
            m_window->findChild<QPushButton *>("Command8")->click();
        };
        open(QStringLiteral("/dev/ttyACM0 : 9600,E,7,1"), OpenFailure::None);
        open(QStringLiteral("/dev/ttyUSB0:2400,N,8,1"), OpenFailure::NotFound); // not remembered
        m_app.reset();
        m_window = nullptr;

        // The next start: the box shows the designed text, the list what opened last.
        init();
        QCOMPARE(m_box->text(), QStringLiteral("COM1:2400,N,8,1"));
        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup()->isVisible());
        QCOMPARE(shown(popup()), QStringList({QStringLiteral("/dev/ttyACM0 : 9600,E,7,1   naposledy otevřený"),
                                              QStringLiteral("/dev/ttyUSB0:2400,N,8,1   FT232R USB UART")}));
        QTest::keyClick(popup(), Qt::Key_Down);
        QTest::keyClick(popup(), Qt::Key_Return);
        QCOMPARE(m_box->text(), QStringLiteral("/dev/ttyACM0 : 9600,E,7,1"));
    }

    // A store edited by hand or corrupted: 20 MB where a settings text belongs. Down shows
    // the ports without it (it used to take the better part of a minute and fill the box),
    // the value is gone from the store, and a text that long is never saved.
    void aHugeRememberedTextIsDropped()
    {
        m_app.reset();
        m_window = nullptr;
        QDir(m_config.path()).mkpath(QStringLiteral("led-matrix-terminal"));
        QFile conf(m_config.filePath(QStringLiteral("led-matrix-terminal/led-matrix-terminal.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[port]\nlastOpened=\"/dev/ttyUSB0:2400,N,8,1");
        conf.write(QByteArray(20 * 1024 * 1024, '1'));
        conf.write("\"\n");
        conf.close();
        m_ports = {{QStringLiteral("/dev/ttyACM0"), QStringLiteral("CDC")}};
        init();

        QTest::keyClick(m_box, Qt::Key_Down);
        QTRY_VERIFY(popup()->isVisible());
        QCOMPARE(shown(popup()), QStringList({QStringLiteral("/dev/ttyACM0:2400,N,8,1   CDC")}));
        QCOMPARE(m_box->text(), QStringLiteral("COM1:2400,N,8,1"));
        QVERIFY2(QFileInfo(conf.fileName()).size() < 1024,
                 qPrintable(QString::number(QFileInfo(conf.fileName()).size())));

        // The longest text that may be remembered is; one character more is not.
        const QString longest = QStringLiteral("/dev/") + QString(longestRememberedSettings - 16, u'x')
                                + QStringLiteral(":2400,N,8,1");
        rememberOpenedSettings(longest);
        QCOMPARE(rememberedSettings(), longest);
        rememberOpenedSettings(QStringLiteral("/dev/ttyUSB1:9600,N,8,1"));
        rememberOpenedSettings(longest + u'1');
        QCOMPARE(rememberedSettings(), QStringLiteral("/dev/ttyUSB1:9600,N,8,1"));
    }

    // --port refuses what this box would cut short.
    void theBoxHoldsWhatTheCommandLineAllows() { QCOMPARE(qsizetype(m_box->maxLength()), settingsBoxLimit); }

    void withNoPortsNothingShows()
    {
        m_ports.clear();
        refocus();
        QTest::keyClick(m_box, Qt::Key_Down);
        QTest::keyClicks(m_box, "/dev");
        QTest::qWait(50);
        QVERIFY(!popup()->isVisible());
        QCOMPARE(m_box->text(), QStringLiteral("COM1:2400,N,8,1/dev"));
    }

private:
    QAbstractItemView *popup() const { return m_window->findChild<QCompleter *>()->popup(); }
    void refocus()
    {
        m_window->findChild<QLineEdit *>("Text2")->setFocus();
        m_box->setFocus();
        QTRY_VERIFY(m_box->hasFocus());
    }
    static QStringList shown(QAbstractItemView *popup)
    {
        QStringList rows;
        for (int r = 0; r < popup->model()->rowCount(); ++r)
            rows << popup->model()->index(r, 0).data().toString();
        return rows;
    }

    QTemporaryDir m_config; // where the opened text is remembered: not in the user's settings
    RecordingComLink m_link;
    QList<PortSuggestion> m_ports;
    int m_listings = 0;
    std::unique_ptr<Assembly> m_app;
    Terminal *m_window = nullptr;
    QLineEdit *m_box = nullptr;
};

QTEST_MAIN(PortCompleterTest)
#include "portcompleter_test.moc"
