#include "terminal.h"

#include "blinktimeout.h"
#include "captionbutton.h"
#include "controls.h"
#include "openedsettings.h"
#include "portcompleter.h"
#include "portstatus.h"
#include "serial/portcontrol.h"
#include "statusline.h"
#include "windowgonewatch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace ledterm {
namespace {

QRect pixelRect(const ControlSpec &row)
{
    return {row.left / twipsPerPixel, row.top / twipsPerPixel, row.width / twipsPerPixel,
            row.height / twipsPerPixel};
}

// A caption wider than its label wraps at word boundaries as far as the label's height
// allows; the label, which has no border, grows to the right by the least that lets the
// whole caption show, rather than cut into a word ("PICAXE" cut reads "PICAXI").
void fitCaption(QLabel *label)
{
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    if (oneLine <= label->width())
        return;
    label->setWordWrap(true);
    for (int width = label->width(); width < oneLine; ++width) {
        if (label->heightForWidth(width) <= label->height() + 2) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the lines from the top, as designed
            label->resize(width, label->height());
            return;
        }
    }
    label->setWordWrap(false);
    label->resize(oneLine, label->height());
}

QWidget *createControl(const ControlSpec &row, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (row.kind) {
    case ControlKind::PushButton: {
        auto *button = new CaptionButton(row.text, parent);
        button->setAutoDefault(false); // Enter must reach the focused control
        widget = button;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(row.text, parent);
        break;
    case ControlKind::Label:
        widget = new QLabel(row.text, parent);
        break;
    case ControlKind::TextBox:
        if (row.multiLine) {
            auto *box = new QPlainTextEdit(row.text, parent);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setTabChangesFocus(true);
            box->setReadOnly(row.readOnly);
            if (row.readOnly)
                box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            box->setFocusPolicy(Qt::StrongFocus);
            widget = box;
        } else {
            auto *box = new QLineEdit(row.text, parent);
            box->setReadOnly(row.readOnly);
            widget = box;
        }
        break;
    }
    widget->setObjectName(row.name);
    if (const QString name = accessibleNameOf(row.name); !name.isEmpty())
        widget->setAccessibleName(name);
    widget->setGeometry(pixelRect(row));
    if (row.fontPoints > 0) {
        QFont font(QString::fromUtf16(fontFamily));
        font.setPointSizeF(row.fontPoints);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        widget->setFont(font);
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        fitCaption(label);
    return widget;
}

} // namespace

Terminal::Terminal(ComLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    setObjectName(QStringLiteral("Terminal"));
    setWindowTitle(QStringLiteral("PICAXE a MAX7219 – ovládání LED matice 8×8"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/led-matrix-terminal.ico")));
    setFixedSize(clientWidthTwips / twipsPerPixel, clientHeightTwips / twipsPerPixel);

    buildControls();

    m_commands = std::make_unique<DeviceCommands>(m_link);
    m_valueEntry = std::make_unique<ValueEntry>(m_link);
    PatternGrid::Cells cells{};
    PatternGrid::ColumnBoxes boxes{};
    for (int c = 0; c < patternColumns; ++c) {
        for (int r = 0; r < patternRows; ++r)
            cells[size_t(c)][size_t(r)] = control<QCheckBox>(cellName(c + 1, r + 1));
        boxes[size_t(c)] = control<QLineEdit>(columnBoxName(c + 1));
    }
    m_pattern = std::make_unique<PatternGrid>(cells, boxes);
    m_receiveLog = std::make_unique<ReceiveLog>(m_link, control<QPlainTextEdit>(QStringLiteral("Text4")));

    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("Timer1"));
    m_pollTimer->setInterval(pollIntervalMs);

    connectHandlers();
    m_goneWatch = std::make_unique<WindowGoneWatch>(this);
    new BlinkTimeout(10000, this);
    m_portCompleter = new PortCompleter(control<QLineEdit>(QStringLiteral("Text1")), systemPorts);
    m_pollTimer->start();
    control<QLineEdit>(QStringLiteral("Text1"))->setFocus();
}

Terminal::~Terminal()
{
    m_link.onLinkLost({});
}

void Terminal::setPortLister(PortLister lister)
{
    m_portCompleter->setLister(std::move(lister));
}

template <typename Widget>
Widget *Terminal::control(const QString &name) const
{
    auto *widget = findChild<Widget *>(name, Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(widget, "Terminal::control", qPrintable(name));
    return widget;
}

void Terminal::buildControls()
{
    for (const ControlSpec &row : terminalControls())
        createControl(row, this);
    const QStringList &order = terminalTabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(control<QWidget>(order[i - 1]), control<QWidget>(order[i]));
}

void Terminal::connectHandlers()
{
    const auto text = [this](const char *name) { return control<QLineEdit>(QString::fromLatin1(name)); };
    const auto onClick = [this](const char *name, auto handler) {
        connect(control<QPushButton>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, handler] { handle(handler); });
    };
    QLineEdit *settings = text("Text1");
    auto *status = new StatusLine(text("Text2"));

    onClick("Command8", [this, settings, status] {
        m_openedText = settings->text();
        const OpenOutcome outcome = openPort(m_link, m_openedText);
        status->show(m_openedText, openVerdict(outcome));
        if (outcome.ok())
            rememberOpenedSettings(m_openedText);
        m_pollTimer->setInterval(pollIntervalMs);
    });
    const auto close = [this, settings, status] {
        closePort(m_link);
        status->show(settings->text(), QString::fromUtf16(closedSuffix));
    };
    onClick("Command9", close);
    onClick("Command1", close);
    onClick("Command3", [this] { exitProgram(); });
    onClick("Command5", [this] { m_commands->displayOn(); });
    onClick("Command6", [this] { m_commands->displayOff(); });
    onClick("Command7", [this] { m_commands->allLedsOff(); });
    onClick("Command2", [this] { m_pattern->clear(); });

    // Not a handler of the user's: the status line tells the truth at once, also while
    // a sequence pauses (its remaining bytes go nowhere and its pauses run out).
    m_link.onLinkLost([this, status] {
        if (!m_ended)
            status->show(m_openedText, QString::fromUtf16(lostSuffix));
    });

    auto *entry = control<QPlainTextEdit>(QStringLiteral("Text3"));
    connect(entry, &QPlainTextEdit::textChanged, this,
            [this, entry] { handle([this, entry] { m_valueEntry->textChanged(entry->toPlainText()); }); });

    connect(m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_handlerDepth > 0)
            m_tickDue = true; // the timer still fires inside a pause; the tick waits for the handler
        else
            handle([this] { pollTick(); });
    });
}

template <typename Handler>
void Terminal::handle(Handler handler)
{
    if (m_ended)
        return;
    ++m_handlerDepth;
    handler();
    --m_handlerDepth;
    if (m_handlerDepth == 0)
        afterHandler();
}

void Terminal::afterHandler()
{
    if (m_tickDue && !m_ended) {
        m_tickDue = false;
        handle([this] { pollTick(); });
    }
    if (m_closeDue && !m_ended) {
        m_closeDue = false;
        close();
    }
}

void Terminal::pollTick()
{
    m_receiveLog->drain();
    m_pattern->refreshColumns();
}

void Terminal::runCloseSequence()
{
    m_receiveLog->clear();
    m_link.DTR(0);
    m_link.RTS(0);
    m_link.CLOSECOM();
}

void Terminal::exitProgram()
{
    runCloseSequence();
    m_ended = true;
    m_pollTimer->stop();
    // exit(), not quit(): quit() would first ask the window to close and so run the
    // close sequence a second time.
    QCoreApplication::exit(0);
}

void Terminal::closeEvent(QCloseEvent *event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    if (m_handlerDepth > 0) {
        // A close that arrives while a handler pauses waits until that handler has ended.
        m_closeDue = true;
        event->ignore();
        return;
    }
    runCloseSequence();
    m_ended = true;
    m_pollTimer->stop();
    event->accept();
}

} // namespace ledterm
