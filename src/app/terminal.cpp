#include "terminal.h"

#include "blinktimeout.h"
#include "captionbutton.h"
#include "controls.h"
#include "entrybox.h"
#include "gridtools.h"
#include "openedsettings.h"
#include "portcompleter.h"
#include "portstatus.h"
#include "serial/portcontrol.h"
#include "sessionlogcontroller.h"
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
#include <QHash>
#include <QTimer>

#include <type_traits>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ledterm {
namespace {

QRect pixelRect(const ControlRow &row)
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

QWidget *createControl(const ControlRow &row, QWidget *parent)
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
            // The value entry box bounds what a paste adds to a line.
            auto *box = row.name == u"Text3" ? new EntryBox(row.text, parent) : new QPlainTextEdit(row.text, parent);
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

void releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

Terminal::Terminal(ComLink &link, QWidget *parent)
    : QWidget(parent)
    , m_windowLink(link)
    , m_link(m_windowLink)
{
    setObjectName(QStringLiteral("Terminal"));
    setWindowTitle(QStringLiteral("PICAXE a MAX7219 – ovládání LED matice 8×8"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/led-matrix-terminal.ico")));
    setFixedSize(clientWidthTwips / twipsPerPixel, clientHeightTwips / twipsPerPixel);

    buildControls();

    m_commands = std::make_unique<DeviceCommands>(m_link);
    m_valueEntry = std::make_unique<ValueEntry>(m_link);
    m_pattern = std::make_unique<PatternGrid>(m_controls.cells, m_controls.columnBoxes);
    m_receiveLog = std::make_unique<ReceiveLog>(m_link, m_controls.received);
    m_receiveLog->setReceivedListener([this](QByteArrayView bytes) {
        m_receivedSinceSleep = true;
        emit bytesReceived(bytes);
    });

    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("Timer1"));
    m_pollTimer->setInterval(pollIntervalMs);
    m_wakeTimer.setSingleShot(true);
    m_trimTimer.setSingleShot(true);
    m_trimTimer.setInterval(1000);

    connectHandlers();
    new GridTools(*this);
    new SessionLogController(*this);
    m_goneWatch = std::make_unique<WindowGoneWatch>(this);
    new BlinkTimeout(10000, this);
    m_portCompleter = new PortCompleter(m_controls.settings, systemPorts);
    m_pollTimer->start();
    m_sincePollStart.start();
    m_controls.settings->setFocus();
}

Terminal::~Terminal() = default;

void Terminal::setPortLister(PortLister lister)
{
    m_portCompleter->setLister(std::move(lister));
}

void Terminal::buildControls()
{
    QHash<QString, QWidget *> byName;
    for (const ControlRow &row : terminalControls())
        byName.insert(row.name, createControl(row, this));
    // Names are looked up here once; a name missing from the table stops the program at
    // start-up rather than leaving a null control for a handler to meet.
    const auto find = [&byName](const QString &name) {
        QWidget *widget = byName.value(name);
        if (!widget)
            qFatal("the control table has no %s", qPrintable(name));
        return widget;
    };
    const auto get = [&find](auto *&slot, const char *name) {
        using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = qobject_cast<Widget *>(find(QString::fromLatin1(name)));
        if (!slot)
            qFatal("the control %s is of another kind", name);
    };
    TerminalControls &c = m_controls;
    get(c.settings, "Text1");
    get(c.status, "Text2");
    get(c.entry, "Text3");
    get(c.received, "Text4");
    get(c.changePort, "Command1");
    get(c.clearGrid, "Command2");
    get(c.exit, "Command3");
    get(c.displayOn, "Command5");
    get(c.displayOff, "Command6");
    get(c.allLedsOff, "Command7");
    get(c.openPort, "Command8");
    get(c.closePort, "Command9");
    for (int col = 0; col < patternColumns; ++col) {
        for (int r = 0; r < patternRows; ++r)
            c.cells[size_t(col)][size_t(r)] = qobject_cast<QCheckBox *>(find(cellName(col + 1, r + 1)));
        c.columnBoxes[size_t(col)] = qobject_cast<QLineEdit *>(find(columnBoxName(col + 1)));
    }

    const QStringList &order = terminalTabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(find(order[i - 1]), find(order[i]));
}

void Terminal::onClick(QPushButton *button, std::function<void()> handler)
{
    connect(button, &QPushButton::clicked, this,
            [this, button, handler = std::move(handler)] { m_gate.submit(button->text(), handler); });
}

void Terminal::connectHandlers()
{
    const TerminalControls &c = m_controls;
    auto *status = new StatusLine(c.status);
    onClick(c.openPort, [this, status] {
        m_openedText = m_controls.settings->text();
        const OpenOutcome outcome = openPort(m_link, m_openedText);
        status->show(m_openedText, openVerdict(outcome));
        if (outcome.ok()) {
            rememberOpenedSettings(m_openedText);
            emit portOpened(m_openedText);
        } else {
            emit portOpenFailed(m_openedText, describeOpenFailure(outcome));
        }
        m_pollTimer->setInterval(pollIntervalMs);
    });
    const auto closeHandler = [this, status] {
        const QString text = m_controls.settings->text();
        closeLink(m_link);
        status->show(text, QString::fromUtf16(closedSuffix));
        emit portClosed(text);
    };
    onClick(c.closePort, closeHandler);
    onClick(c.changePort, closeHandler);
    onClick(c.exit, [this] { exitProgram(); });
    onClick(c.displayOn, [this] { m_commands->displayOn(); });
    onClick(c.displayOff, [this] { m_commands->displayOff(); });
    onClick(c.allLedsOff, [this] { m_commands->allLedsOff(); });
    onClick(c.clearGrid, [this] { m_pattern->clear(); });

    // Not a handler of the user's: the status line tells the truth at once, also while
    // a sequence pauses (its remaining bytes go nowhere and its pauses run out).
    connect(&m_windowLink, &ComLink::linkLost, this, [this, status] {
        m_gate.notify([this, status] {
            status->show(m_openedText, QString::fromUtf16(lostSuffix));
            emit portLost(m_openedText);
        });
    });

    // Qt's text box reports a change also when only a format changed (Enter in an empty
    // paragraph does, before it inserts the break): a change that leaves the text as the
    // handler last saw it is no change. The text is taken as the change left it, so a
    // handler that waits its turn reads what its own change made.
    connect(c.entry, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_controls.entry->toPlainText();
        if (text == m_entrySeen)
            return;
        m_entrySeen = text;
        m_gate.submit(QStringLiteral("ZADÁNÍ HODNOTY"), [this, text] { m_valueEntry->textChanged(text); });
    });

    // A handler that waited behind another keeps its distance from the byte before it.
    connect(&m_gate, &HandlerGate::handlerStarting, this,
            [this](const QString &, bool queued) { m_windowLink.spaceNextByte(queued); });

    connect(m_pollTimer, &QTimer::timeout, this, [this] { m_gate.submitTick([this] { pollTick(); }); });

    // What can give a tick something to do: a byte that came, a cell that changed.
    connect(&m_windowLink, &ComLink::bytesWaiting, this, &Terminal::wake);
    for (const auto &column : c.cells) {
        for (QCheckBox *cell : column) {
            connect(cell, &QCheckBox::stateChanged, this, [this] {
                m_cellsChanged = true;
                wake();
            });
        }
    }
    connect(&m_trimTimer, &QTimer::timeout, this, [this] {
        m_receivedSinceSleep = false;
        releaseFreeMemory();
    });
    connect(&m_wakeTimer, &QTimer::timeout, this, [this] {
        if (m_gate.state() == HandlerGate::State::Ended)
            return;
        m_pollTimer->start();
        m_gate.submitTick([this] { pollTick(); });
    });
}

void Terminal::pollTick()
{
    m_receiveLog->drain();
    m_cellsChanged = false;
    m_pattern->refreshColumns();
    sleepIfNothingToDo();
}

void Terminal::sleepIfNothingToDo()
{
    // An idle window would otherwise wake ten times a second to find nothing: no byte
    // waiting (the drain's last read said so), no cell changed since the boxes were
    // written, no handler due. The first byte or cell change brings the ticks back.
    if (m_receiveLog->receivedCode() != -1 || m_cellsChanged || m_gate.hasWaiting())
        return;
    if (m_gate.state() == HandlerGate::State::Ended)
        return;
    m_pollTimer->stop();
    m_sleeping = true;
    // A burst that has passed leaves the heap with free pages the allocator keeps for
    // itself; give them back once nothing has come for a second (not between the ticks of
    // a flood, where each trim would cost the window milliseconds), so a window left alone
    // after a flood is as small as what it keeps.
    if (m_receivedSinceSleep)
        m_trimTimer.start();
}

void Terminal::wake()
{
    if (!m_sleeping || m_gate.state() == HandlerGate::State::Ended)
        return;
    m_sleeping = false;
    m_trimTimer.stop();
    // On the grid the free-running timer would have kept, so nothing shows later than it
    // would have then.
    const qint64 intoInterval = m_sincePollStart.elapsed() % pollIntervalMs;
    m_wakeTimer.start(int(pollIntervalMs - intoInterval));
}

void Terminal::runCloseSequence()
{
    m_receiveLog->clear();
    closeLink(m_link);
}

void Terminal::exitProgram()
{
    runCloseSequence();
    m_gate.end();
    m_pollTimer->stop();
    m_wakeTimer.stop();
    m_trimTimer.stop();
    // exit(), not quit(): quit() would first ask the window to close and so run the
    // close sequence a second time.
    QCoreApplication::exit(0);
}

void Terminal::closeEvent(QCloseEvent *event)
{
    if (m_gate.state() == HandlerGate::State::Ended) {
        event->accept();
        return;
    }
    m_inCloseEvent = true;
    m_gate.requestClose([this] {
        runCloseSequence();
        m_pollTimer->stop();
        m_wakeTimer.stop();
    m_trimTimer.stop();
        // A close that waited its turn asks again; this time the window goes.
        if (!m_inCloseEvent)
            close();
    });
    m_inCloseEvent = false;
    if (m_gate.state() == HandlerGate::State::Ended)
        event->accept();
    else
        event->ignore();
}

} // namespace ledterm
