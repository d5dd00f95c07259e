/*
 * Gives the LED grid its right-click menu and its window-wide shortcuts. Most actions hand their
 * work to the terminal's gate, and that work then reads or replaces the pattern in m_grid, plays
 * it to the link, or moves it to and from the clipboard or a file. The live-sending switch goes
 * straight to m_live, and the file dialogs run before the gate is asked. The pattern is read when
 * the work runs, not when the action was chosen. Failures to read or write a pattern end in
 * showError().
 */
#include "gridtools.h"

#include "controls.h"
#include "griddrawing.h"
#include "livesender.h"
#include "terminal.h"

#include "device/commandsequences.h"
#include "pattern/patternfile.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

namespace ledterm {
namespace {

const QString fileFilter = QStringLiteral("Obrazce (*.txt);;Všechny soubory (*)");

// A file error's message with the system's own words under it.
QString withDetail(const QString &message, const QString &detail)
{
    // Without a detail the message stays as it is; otherwise "A" with the detail "B" becomes "A",
    // a line break and "(B)".
    return detail.isEmpty() ? message : message + QStringLiteral("\n(") + detail + u')';
}

const QString gridTip = QStringLiteral(
    "Kliknutím rozsvítíte nebo zhasnete LED, tažením myší kreslíte.\n"
    "Pravé tlačítko: nástroje obrazce (odeslat do displeje, připravit displej, jas, "
    "posunout, otočit, zrcadlit, kopírovat jako kód, vložit, uložit a otevřít); "
    "jejich klávesové zkratky platí v celém okně.");

} // namespace

GridTools::GridTools(Terminal &terminal)
    : QObject(&terminal)
    , m_terminal(terminal)
    , m_grid(terminal.controls().cells, terminal.controls().columnBoxes)
    , m_chooseOpen([](QWidget *parent, const QString &caption, const QString &directory) {
        return QFileDialog::getOpenFileName(parent, caption, directory, fileFilter);
    })
    , m_chooseSave([](QWidget *parent, const QString &caption, const QString &directory) {
        return QFileDialog::getSaveFileName(parent, caption, directory, fileFilter);
    })
{
    setObjectName(QStringLiteral("GridTools"));
    // Must exist before buildMenu() and the loop over the cells, as both connect signals to
    // m_live. It is given a callback instead of a pattern, so it gets the column as the grid shows
    // it at the moment it asks.
    m_live = new LiveSender(
        terminal.gate(), terminal.link(), [this](int column) { return m_grid.pattern()[size_t(column)]; },
        QStringLiteral("Odesílat změny hned"), this);
    // Of these four signals just portOpened marks the port as open; a failed open, a close and a
    // loss each mark it as not open. A new way for the port to go away needs its connection here
    // too.
    connect(&terminal, &Terminal::portOpened, this, [this] { m_live->setPortOpen(true); });
    connect(&terminal, &Terminal::portOpenFailed, this, [this] { m_live->setPortOpen(false); });
    connect(&terminal, &Terminal::portClosed, this, [this] { m_live->setPortOpen(false); });
    connect(&terminal, &Terminal::portLost, this, [this] { m_live->setPortOpen(false); });

    buildMenu();
    new GridDrawing(terminal.controls().cells, this);

    const auto &cells = terminal.controls().cells;
    for (size_t c = 0; c < cells.size(); ++c) {
        for (QCheckBox *cell : cells[c]) {
            cell->setToolTip(gridTip);
            cell->installEventFilter(this);
            // The column index is captured by value, so a toggled cell reports the column it
            // belongs to, counted from 0; the row is not passed on.
            connect(cell, &QCheckBox::toggled, m_live, [this, c] { m_live->columnChanged(int(c)); });
        }
    }
    for (int i = 1; i <= gridSize; ++i) {
        // The label names count from 1, unlike the column indexes above. A name the window does
        // not have is skipped, and that label just goes without the tip and the menu.
        for (const QString &name : {columnNumberName(i), rowNumberName(i)}) {
            if (auto *label = terminal.findChild<QLabel *>(name)) {
                label->setToolTip(gridTip);
                label->installEventFilter(this);
            }
        }
    }
    for (QLineEdit *box : terminal.controls().columnBoxes)
        box->setToolTip(QStringLiteral("Bajt sloupce: řádek 1 je bit 0 (1), řádek 8 bit 7 (128).\n"
                                       "Celý obrazec odešle F5 nebo pravé tlačítko na mřížce."));
}

GridTools::~GridTools() = default;

// Replaces both Qt dialogs. A chooser gets the window, the caption and the last used folder, and
// returns an empty path for a cancelled choice.
void GridTools::setFileChoosers(FileChooser open, FileChooser save)
{
    m_chooseOpen = std::move(open);
    m_chooseSave = std::move(save);
}

// With empty work the action is made, named and placed but left unconnected: liveSending,
// savePattern and openPattern use this to connect the returned action themselves. The caption
// serves twice, as the menu's text and as the name the gate is given.
QAction *GridTools::addAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                              std::function<void()> work)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // Shortcuts in the menu are shown; these make them work anywhere in the window.
    m_terminal.addAction(action);
    menu->addAction(action);
    if (work)
        connect(action, &QAction::triggered, this, [this, caption, work = std::move(work)] {
            m_terminal.gate().submit(caption, work);
        });
    return action;
}

void GridTools::buildMenu()
{
    m_menu = new QMenu(&m_terminal);
    m_menu->setObjectName(QStringLiteral("GridMenu"));
    // The actions' lambdas keep a reference to this link, so it has to outlive them.
    ComLink &link = m_terminal.link();

    addAction(m_menu, "sendPattern", QStringLiteral("Odeslat obrazec do displeje"), Qt::Key_F5,
              [this, &link] { playSequence(link, columnWrites(m_grid.pattern())); });
    addAction(m_menu, "prepareDisplay", QStringLiteral("Připravit displej"), Qt::Key_F6,
              [&link] { playSequence(link, prepareDisplaySequence); });
    QMenu *brightness = m_menu->addMenu(QStringLiteral("Jas"));
    brightness->setObjectName(QStringLiteral("BrightnessMenu"));
    // These sixteen actions have no shortcut and are not added to the window, so they are made
    // without addAction() and must go to the gate on their own. Level 7, for example, submits "Jas
    // 7", which plays intensityWrite(7).
    for (int level = 0; level <= 15; ++level) {
        auto *action = new QAction(QString::number(level), this);
        action->setObjectName(QStringLiteral("brightness%1").arg(level));
        brightness->addAction(action);
        connect(action, &QAction::triggered, this, [this, &link, level] {
            m_terminal.gate().submit(QStringLiteral("Jas %1").arg(level),
                                     [&link, level] { playSequence(link, intensityWrite(level)); });
        });
    }
    // The menu and F7 flip the same checkable action, and its toggled signal carries the new state
    // to m_live without passing the gate.
    QAction *live = addAction(m_menu, "liveSending", QStringLiteral("Odesílat změny hned"), Qt::Key_F7, {});
    live->setCheckable(true);
    connect(live, &QAction::toggled, m_live, &LiveSender::setEnabled);

    m_menu->addSeparator();
    // The captions arrive as plain char literals with Czech letters, hence fromUtf8; the object
    // names are ASCII, for which addAction()'s fromLatin1 is enough.
    const auto tool = [this](const char *name, const char *caption, QKeyCombination key, Pattern (*op)(const Pattern &)) {
        addAction(m_menu, name, QString::fromUtf8(caption), key, [this, op] { transform(op); });
    };
    const auto ctrlShift = [](Qt::Key key) { return Qt::ControlModifier | Qt::ShiftModifier | key; };
    tool("invert", "Invertovat", ctrlShift(Qt::Key_I), inverted);
    // T, F, G and H lie as the arrow keys do, which the text boxes need for themselves.
    tool("shiftUp", "Posunout nahoru", ctrlShift(Qt::Key_T), shiftedUp);
    tool("shiftDown", "Posunout dolů", ctrlShift(Qt::Key_G), shiftedDown);
    tool("shiftLeft", "Posunout vlevo", ctrlShift(Qt::Key_F), shiftedLeft);
    tool("shiftRight", "Posunout vpravo", ctrlShift(Qt::Key_H), shiftedRight);
    tool("rotate", "Otočit o 90° doprava", ctrlShift(Qt::Key_R), rotatedClockwise);
    tool("mirrorHorizontally", "Zrcadlit vodorovně", ctrlShift(Qt::Key_M), mirroredHorizontally);
    tool("mirrorVertically", "Zrcadlit svisle", ctrlShift(Qt::Key_J), mirroredVertically);
    addAction(m_menu, "clear", QStringLiteral("Vymazat"), ctrlShift(Qt::Key_Delete), [this] { m_grid.clear(); });

    m_menu->addSeparator();
    QMenu *copy = m_menu->addMenu(QStringLiteral("Kopírovat jako"));
    copy->setObjectName(QStringLiteral("CopyMenu"));
    const auto copyAs = [this, copy](const char *name, const QString &caption, QKeyCombination key,
                                     QString (*format)(const Pattern &)) {
        // The explicit this-> is needed: the lambda has the method's name and would hide it here.
        addAction(copy, name, caption, key, [this, format] { this->copyAs(format); });
    };
    copyAs("copyNumbers", QStringLiteral("čísla"), ctrlShift(Qt::Key_C), asNumbers);
    copyAs("copyHex", QStringLiteral("hex"), ctrlShift(Qt::Key_X), asHex);
    copyAs("copyC", QStringLiteral("pole C"), ctrlShift(Qt::Key_K), asCArray);
    copyAs("copyPicaxe", QStringLiteral("PICAXE"), ctrlShift(Qt::Key_P), asPicaxe);
    addAction(m_menu, "paste", QStringLiteral("Vložit"), ctrlShift(Qt::Key_V), [this] { paste(); });

    m_menu->addSeparator();
    // The file is chosen before the gate is asked: a dialog held open must not hold up the
    // poll tick and the receive box.
    QAction *save = addAction(m_menu, "savePattern", QStringLiteral("Uložit obrazec…"), ctrlShift(Qt::Key_S), {});
    connect(save, &QAction::triggered, this, &GridTools::savePattern);
    QAction *open = addAction(m_menu, "openPattern", QStringLiteral("Otevřít obrazec…"), ctrlShift(Qt::Key_O), {});
    connect(open, &QAction::triggered, this, &GridTools::openPattern);
}

void GridTools::transform(Pattern (*op)(const Pattern &))
{
    // op builds a whole new pattern from the current one before the grid is changed, so no step
    // reads cells that are already moved.
    m_grid.setPattern(op(m_grid.pattern()));
}

void GridTools::copyAs(QString (*format)(const Pattern &))
{
    QGuiApplication::clipboard()->setText(format(m_grid.pattern()));
}

void GridTools::paste()
{
    // Text that gives no pattern leaves the grid as it was and shows the reader's reason.
    const PatternReading reading = readPattern(QGuiApplication::clipboard()->text());
    if (reading.pattern)
        m_grid.setPattern(*reading.pattern);
    else
        showError(QStringLiteral("Vložit: ") + reading.error);
}

void GridTools::savePattern()
{
    const QString path = m_chooseSave(&m_terminal, QStringLiteral("Uložit obrazec"), m_directory);
    if (path.isEmpty())
        return;
    // Kept before the work runs, so the next dialog, for saving or opening, starts in this folder
    // even if the write fails.
    m_directory = QFileInfo(path).absolutePath();
    m_terminal.gate().submit(QStringLiteral("Uložit obrazec…"), [this, path] {
        // A value here means the write failed. Both texts go into one arg() call, so a file name
        // that contains "%2" is not taken for a placeholder.
        if (const auto problem = savePatternFile(path, m_grid.pattern()))
            showError(withDetail(QStringLiteral("Uložit obrazec: %1: soubor nelze zapsat: %2").arg(QFileInfo(path).fileName(), problem->reason()),
                                 problem->detail));
    });
}

void GridTools::openPattern()
{
    const QString path = m_chooseOpen(&m_terminal, QStringLiteral("Otevřít obrazec"), m_directory);
    if (path.isEmpty())
        return;
    m_directory = QFileInfo(path).absolutePath();
    m_terminal.gate().submit(QStringLiteral("Otevřít obrazec…"), [this, path] {
        const PatternReading reading = loadPatternFile(path);
        // The grid changes just when the file gave a pattern; a file that cannot be read leaves
        // the drawing untouched.
        if (reading.pattern)
            m_grid.setPattern(*reading.pattern);
        else
            showError(withDetail(QStringLiteral("Otevřít obrazec: %1: %2").arg(QFileInfo(path).fileName(), reading.error), reading.detail));
    });
}

// A tip under the grid's heading rather than a modal box: nothing waits for the user to
// dismiss it, and the status line keeps telling the port's state.
void GridTools::showError(const QString &message)
{
    const QWidget *cell = m_terminal.controls().cells[0][0];
    // geometry() is relative to the cell's parent, so this holds while the cells sit directly in
    // the window. A cell at y 100 that is 20 high puts the tip at y 60.
    const QPoint at = m_terminal.mapToGlobal(cell->geometry().topLeft() - QPoint(0, cell->height() * 2));
    // Longer messages stay longer: 10 s plus 40 ms a character, so 50 characters show for 12 s.
    QToolTip::showText(at, message, &m_terminal, {}, 10000 + 40 * int(message.size()));
}

bool GridTools::eventFilter(QObject *, QEvent *event)
{
    // The cells and the number labels share this filter and one menu, so the watched object does
    // not matter. Other events pass through, as the cells still need their clicks; a context menu
    // request is consumed, so nothing else answers it too.
    if (event->type() != QEvent::ContextMenu)
        return false;
    m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

} // namespace ledterm
