#include "window/grid/gridmenu.h"

#include "window/codemenu.h"
#include "window/controls.h"
#include "window/grid/celltints.h"
#include "window/grid/gridclipboard.h"
#include "window/grid/griddrawing.h"
#include "window/grid/gridfiles.h"
#include "window/grid/gridhistory.h"
#include "window/grid/gridkeys.h"
#include "window/grid/brightnessmenu.h"
#include "window/grid/orientationwizard.h"
#include "window/grid/sendprogress.h"
#include "window/grid/textboxundokeys.h"
#include "window/pace/pacemenu.h"
#include "window/port/portsession.h"
#include "window/secondwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUndoGroup>

#include <utility>

namespace ledterm {
namespace {

const QString gridTip = QStringLiteral("Kliknutím rozsvítíte nebo zhasnete LED, tažením myší kreslíte.\n"
                                       "Pravé tlačítko: nástroje obrazce (odeslat do displeje, připravit displej, jas, "
                                       "posunout, otočit, zrcadlit, kopírovat jako kód, vložit, uložit a otevřít); "
                                       "jejich klávesové zkratky platí v celém okně.");

// Said when what goes will not light: the device is (or may be) in shutdown.
const QString displayOffWarning = QStringLiteral("Displej je vypnutý: nejdřív Připravit displej (F6)");

} // namespace

GridMenu::GridMenu(QWidget *window, const Uses &uses)
    : QObject(window)
    , m_window(window)
    , m_notice(uses.notice)
    , m_model(uses.model)
    , m_controls(uses.controls)
    , m_session(uses.session)
    , m_gate(uses.session.gate())
    , m_port(uses.port)
    , m_orientation(uses.session.orientation())
    , m_shadow(uses.session.shadow())
    , m_progress(new SendProgress(uses.session, uses.notice, uses.controls.columnNumbers, this))
    , m_history(new GridHistory(uses.model, uses.undo, uses.session.gate(), this))
    , m_files(new GridFiles(
          window, uses.model,
          [this](const QString &label, std::function<void()> work) { submit(label, std::move(work)); },
          [this](const QString &message) { showError(message); }, this))
    , m_clipboard(std::make_unique<GridClipboard>(
          uses.model, uses.session.orientation(), [this](const QString &message) { showError(message); },
          [this](const QString &message) { m_notice.show(Notice::Kind::Result, message); }))
    , m_code(std::make_unique<CodeMenu>(
          window,
          CodeMenu::Words{QStringLiteral("obrazec"), QStringLiteral("obrazec"), QStringLiteral("Obrazec uložen")},
          [this](const CodeFormat &format) { return patternAsCode(format, m_model.pattern(), m_orientation.way()); },
          [this](const CodeMenu::Outcome &outcome) {
              m_notice.show(outcome.ok ? Notice::Kind::Result : Notice::Kind::Error, outcome.text, outcome.detail);
          }))
    , m_pace(uses.pace)
{
    DeviceSession &session = uses.session;
    const PortSession &port = uses.port;
    GridModel &model = uses.model;
    const GridControls &controls = uses.controls;
    setObjectName(QStringLiteral("GridMenu"));
    LiveSender &live = session.live();
    session.setLiveSource([this] { return m_orientation.toSend(m_model.pattern()); });
    connect(m_files, &GridFiles::framesImported, this, &GridMenu::framesImported);
    m_files->setResultTeller([this](const QString &text) { m_notice.show(Notice::Kind::Result, text); });
    // While a picture is read: said, and taken back once it is read.
    m_files->setBusyTeller([this](const QString &text, bool busy) {
        if (busy)
            m_busyShown = m_notice.show(Notice::Kind::Result, text);
        else
            m_notice.withdraw(std::exchange(m_busyShown, {}));
    });
    // The grid's own lanes: the tools' and live sending's (the send line tells in its window).
    connect(&session, &DeviceSession::laneHeld, this, [this](Lane lane, std::optional<quint8> address) {
        if (lane == Lane::Tools || lane == Lane::Live)
            showHeld(address);
    });
    connect(&session, &DeviceSession::laneRefused, this, [this](Lane lane, const QString &text) {
        if (lane == Lane::Tools)
            showError(text);
    });
    // The device behind a port just opened is known afresh: live sending sends what it must.
    connect(&port, &PortSession::opened, &live, &LiveSender::patternChanged);
    connect(&port, &PortSession::opened, this, [this] {
        m_liveWarned = false;
        if (m_session.live().active())
            warnIfDisplayOff();
    });

    m_tints = std::make_unique<CellTints>(controls.cells);
    m_drawing = new GridDrawing(model, controls.cells, *m_tints, this);
    connect(m_drawing, &GridDrawing::strokeStarted, m_history, &GridHistory::beginStroke);
    connect(m_drawing, &GridDrawing::strokeEnded, m_history,
            [this] { m_history->endStroke(drawToolName(m_drawing->tool())); });
    buildMenu();
    buildHistoryAndPictureActions();
    // Shift with an arrow on a cell: the same tools as their menu entries.
    new GridKeys(
        controls.cells,
        [this](const char *tool) {
            if (auto *action = findChild<QAction *>(QLatin1String(tool)))
                action->trigger();
        },
        this);

    const auto &cells = controls.cells;
    for (size_t c = 0; c < cells.size(); ++c) {
        for (size_t r = 0; r < cells[c].size(); ++r) {
            QCheckBox *cell = cells[c][r];
            cell->setToolTip(gridTip);
            cell->installEventFilter(this);
        }
    }
    // Said before live sending sends: what that says (a hold) comes after.
    connect(&model, &GridModel::changed, this, [this] {
        if (m_session.live().active())
            warnIfDisplayOff();
    });
    connect(&model, &GridModel::changed, &live, &LiveSender::patternChanged);
    for (const auto &numbers : {controls.columnNumbers, controls.rowNumbers}) {
        for (QLabel *label : numbers) {
            label->setToolTip(gridTip);
            label->installEventFilter(this);
        }
    }
    for (QLineEdit *box : controls.columnBoxes)
        box->setToolTip(QStringLiteral("Bajt sloupce: řádek 1 je bit 0 (1), řádek 8 bit 7 (128).\n"
                                       "Celý obrazec odešle F5 nebo pravé tlačítko na mřížce."));
}

GridMenu::~GridMenu()
{
    // The session outlives the window; what the tools left in it must not run after them, and
    // the drop must not reach the window's notice and numbers, which may be gone already.
    QObject::disconnect(&m_session, nullptr, this, nullptr);
    QObject::disconnect(&m_session, nullptr, m_progress, nullptr);
    m_session.drop(Lane::Tools);
    QObject::disconnect(&m_session.live(), nullptr, m_actions.liveSending, nullptr);
    // Live sending follows the grid's picture, which goes with the window.
    m_session.setLiveSending(false);
    m_session.setLiveSource({});
}

void GridMenu::setFileChoosers(FileChooser open, FileChooser save)
{
    m_files->patterns().setChoosers(std::move(open), std::move(save));
}

void GridMenu::setImageChooser(FileChooser open)
{
    m_files->images().setOpenChooser(std::move(open));
}

void GridMenu::editStep(const QString &label, const std::function<void()> &work)
{
    m_history->edit(label, work);
}

void GridMenu::setStepPlace(std::function<int()> where, std::function<void(int)> goTo)
{
    m_history->setPlace(std::move(where), std::move(goTo));
}

void GridMenu::showPreviousFrame(const Pattern &cells)
{
    m_tints->set(CellTints::Layer::PreviousFrame, cells);
}

QAction *GridMenu::addAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                             std::function<void()> work)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // Shortcuts in the menu are shown; these make them work anywhere in the window.
    m_window->addAction(action);
    menu->addAction(action);
    if (work)
        connect(action, &QAction::triggered, this, [this, caption, work = std::move(work)] { submit(caption, work); });
    return action;
}

void GridMenu::buildMenu()
{
    m_menu = new QMenu(m_window);
    m_menu->setObjectName(QStringLiteral("GridMenu"));
    // The tools queue their writes at once, outside the gate: the writes take their turns.
    // Each is called as the session log calls its command's bytes.
    QAction *send = m_actions.sendPattern = addAction(m_menu, "sendPattern", m_session.patternCommand({}).caption,
                                                      Qt::Key_F5, {});
    connect(send, &QAction::triggered, this, [this] {
        // Told before the first byte, which may go at once.
        tellPatternGoes();
        m_session.sendPattern(m_model.pattern());
    });
    QAction *prepare = m_actions.prepareDisplay = addAction(
        m_menu, "prepareDisplay", DeviceSession::prepareDisplayCommand().caption, Qt::Key_F6, {});
    connect(prepare, &QAction::triggered, this, [this] { m_session.prepareDisplay(); });
    // Esc on the grid's cells, which the filter below hands on: anywhere else in the window
    // Esc keeps its own meaning.
    QAction *stop = m_actions.stopSending = addAction(m_menu, "stopSending", QStringLiteral("Zastavit odesílání"),
                                                      Qt::Key_Escape, {});
    stop->setShortcutContext(Qt::WidgetShortcut);
    stop->setEnabled(false);
    connect(stop, &QAction::triggered, m_progress, &SendProgress::stop);
    connect(m_progress, &SendProgress::sendingChanged, stop, &QAction::setEnabled);
    new BrightnessMenu(
        m_menu, m_port, m_shadow, m_session.link(), [this](int level) { return m_session.setBrightness(level); }, this);
    QAction *live = m_actions.liveSending = addAction(m_menu, "liveSending", m_session.live().caption(), Qt::Key_F7,
                                                      {});
    live->setCheckable(true);
    // The check mark shows the session's live lane, also when the lane is stopped elsewhere.
    live->setChecked(m_session.live().enabled());
    connect(&m_session.live(), &LiveSender::enabledChanged, live, &QAction::setChecked);
    connect(live, &QAction::toggled, this, [this](bool on) {
        if (on && m_port.isOpen())
            warnIfDisplayOff();
    });
    connect(live, &QAction::toggled, &m_session, &DeviceSession::setLiveSending);
    m_menu->addMenu(m_pace.menu());
    buildDrawMenu();

    m_menu->addSeparator();
    const auto tool = [this](const char *name, const char *caption, QKeyCombination key,
                             Pattern (*op)(const Pattern &)) {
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
    addAction(m_menu, "clear", QStringLiteral("Vymazat"), ctrlShift(Qt::Key_Delete),
              [this] { m_model.clear(GridChange::Tool); });

    m_menu->addSeparator();
    QMenu *copy = m_menu->addMenu(QStringLiteral("Kopírovat jako"));
    copy->setObjectName(QStringLiteral("CopyMenu"));
    const auto copyAs = [this, copy](const char *name, const QString &caption, QKeyCombination key,
                                     QString (*format)(const Pattern &), const QString &done) {
        addAction(copy, name, caption, key, [this, format, done] { m_clipboard->copy(format, done); });
    };
    // Said as the animation window says its copies.
    copyAs("copyNumbers", QStringLiteral("čísla"), ctrlShift(Qt::Key_C), asNumbers,
           QStringLiteral("Obrazec je ve schránce jako čísla."));
    copyAs("copyHex", QStringLiteral("hex"), ctrlShift(Qt::Key_X), asHex,
           QStringLiteral("Obrazec je ve schránce jako hex."));
    copyAs("copyC", QStringLiteral("pole C"), ctrlShift(Qt::Key_K), asCArray, QStringLiteral("Pole C je ve schránce."));
    copyAs("copyPicaxe", QStringLiteral("PICAXE"), ctrlShift(Qt::Key_P), asPicaxe,
           QStringLiteral("Program pro PICAXE je ve schránce."));
    // For the boards: the bytes as the module takes them, wired as "Natočení modulu" says.
    copy->addSeparator();
    m_code->addCopyEntries(copy, QStringLiteral("copyCode-"));
    addAction(m_menu, "paste", QStringLiteral("Vložit"), ctrlShift(Qt::Key_V), [this] { m_clipboard->paste(); });

    m_menu->addSeparator();
    // The file is chosen before the gate is asked: a dialog held open must not hold up the
    // poll tick and the receive box.
    QAction *save = addAction(m_menu, "savePattern", QStringLiteral("Uložit obrazec…"), ctrlShift(Qt::Key_S), {});
    connect(save, &QAction::triggered, m_files, &GridFiles::savePattern);
    QMenu *saveAs = m_menu->addMenu(QStringLiteral("Uložit obrazec jako"));
    saveAs->setObjectName(QStringLiteral("SaveCodeMenu"));
    m_code->addSaveEntries(saveAs, QStringLiteral("saveCode-"));
    QAction *open = addAction(m_menu, "openPattern", QStringLiteral("Otevřít obrazec…"), ctrlShift(Qt::Key_O), {});
    connect(open, &QAction::triggered, m_files, &GridFiles::openPattern);
}

void GridMenu::buildDrawMenu()
{
    QMenu *draw = m_menu->addMenu(QStringLiteral("Kreslit"));
    draw->setObjectName(QStringLiteral("DrawMenu"));
    auto *tools = new QActionGroup(this);
    const auto tool = [&](const char *name, const char *caption, Qt::Key key, DrawTool which) {
        QAction *action = addAction(draw, name, QString::fromUtf8(caption),
                                    Qt::ControlModifier | Qt::ShiftModifier | key, {});
        action->setCheckable(true);
        action->setChecked(which == m_drawing->tool());
        tools->addAction(action);
        connect(action, &QAction::triggered, this, [this, which] { m_drawing->setTool(which); });
    };
    tool("drawPencil", "tužkou", Qt::Key_U, DrawTool::Pencil);
    tool("drawLine", "čáru", Qt::Key_L, DrawTool::Line);
    tool("drawRectangle", "obdélník", Qt::Key_E, DrawTool::Rectangle);
    tool("drawFilledRectangle", "vyplněný obdélník", Qt::Key_W, DrawTool::FilledRectangle);
    tool("drawFill", "vyplnit oblast", Qt::Key_B, DrawTool::Fill);
}

void GridMenu::restoreDisplay()
{
    const bool queued = m_session.restoreDisplay(m_model.pattern());
    // After the queue: the pattern's writes wait behind the preparation's, which lights the display.
    if (queued)
        tellPatternGoes();
}

void GridMenu::tellPatternGoes()
{
    if (!m_port.isOpen())
        return;
    emit sendingWith(m_orientation.way());
    // The bytes go all the same: the user may know better (a device left on).
    if (!m_progress->displayOnAfterQueue(m_shadow))
        m_notice.show(Notice::Kind::Refusal, displayOffWarning);
}

void GridMenu::warnIfDisplayOff()
{
    // Once a port's session: live sending sends at every click.
    if (m_liveWarned || m_progress->displayOnAfterQueue(m_shadow))
        return;
    m_liveWarned = true;
    m_notice.show(Notice::Kind::Refusal, displayOffWarning);
}

void GridMenu::showHeld(std::optional<quint8> address)
{
    const QString waiting = QStringLiteral("Čeká se na data k adrese %1.");
    if (address)
        m_heldShown = m_notice.show(Notice::Kind::Refusal, waiting.arg(*address));
    else
        m_notice.withdraw(std::exchange(m_heldShown, {}));
}

void GridMenu::transform(Pattern (*op)(const Pattern &))
{
    m_model.setPattern(op(m_model.pattern()), GridChange::Tool);
}

void GridMenu::showError(const QString &message)
{
    m_notice.show(Notice::Kind::Error, message);
}

void GridMenu::submit(const QString &label, std::function<void()> work)
{
    // Whatever the tool changes in the grid is one step of the undo history.
    m_gate.submit({HandlerCause::Kind::GridTool, label},
                  [this, label, work = std::move(work)] { m_history->edit(label, work); });
}

bool GridMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // A cell held down or a shape being drawn takes Esc back first, as before.
            const auto *button = qobject_cast<QAbstractButton *>(watched);
            if ((button && button->isDown()) || m_drawing->drawing())
                return false;
            // A picture being read stops first; it started last.
            if (m_files->stoppable()) {
                m_files->stopReading();
                return true;
            }
            if (!m_actions.stopSending->isEnabled())
                return false;
            m_actions.stopSending->trigger();
            return true;
        }
        // Shift+F10 is the menu key of keyboards without one; Qt maps only the Menu key.
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        const auto *cell = static_cast<QWidget *>(watched);
        m_menu->popup(cell->mapToGlobal(cell->rect().center()));
        return true;
    }
    if (event->type() != QEvent::ContextMenu)
        return false;
    m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

void GridMenu::buildHistoryAndPictureActions()
{
    QAction *open = addAction(m_menu, "openImage", QStringLiteral("Otevřít obrázek…"), {}, {});
    connect(open, &QAction::triggered, m_files, &GridFiles::openImage);

    // Undo and redo change the grid, so they take their turn at the gate like any tool. In a
    // text box the keys stay the box's own: the box takes them first.
    m_menu->addSeparator();
    // The group's active history: the grid's own, or the animation's while its window is open.
    QUndoGroup &stack = m_history->group();
    const auto historyAction = [this, &stack](const char *name, const QString &caption, const QList<QKeySequence> &keys,
                                              void (GridHistory::*step)(), bool (QUndoGroup::*can)() const,
                                              void (QUndoGroup::*canChanged)(bool), QString (QUndoGroup::*text)() const,
                                              void (QUndoGroup::*textChanged)(const QString &)) {
        QAction *action = addAction(m_menu, name, caption, {}, {});
        action->setShortcuts(keys);
        const auto named = [action, caption](const QString &what) {
            action->setText(what.isEmpty() ? caption : caption + QStringLiteral(": ") + what);
        };
        named((stack.*text)());
        action->setEnabled((stack.*can)());
        connect(&stack, canChanged, action, &QAction::setEnabled);
        connect(&stack, textChanged, action, named);
        // The step as a plain flag, not a pointer to member: a member pointer captured twice
        // over came out of the sanitizer build's closures corrupt.
        const bool undo = step == &GridHistory::undo;
        connect(action, &QAction::triggered, this, [this, caption, undo] {
            m_gate.submit({HandlerCause::Kind::GridTool, caption}, [this, undo] {
                if (undo)
                    m_history->undo();
                else
                    m_history->redo();
            });
        });
    };
    const QList<QKeySequence> undoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Z)};
    const QList<QKeySequence> redoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                          QKeySequence(Qt::CTRL | Qt::Key_Y)};
    historyAction("undo", QStringLiteral("Zpět"), undoKeys, &GridHistory::undo, &QUndoGroup::canUndo,
                  &QUndoGroup::canUndoChanged, &QUndoGroup::undoText, &QUndoGroup::undoTextChanged);
    historyAction("redo", QStringLiteral("Znovu"), redoKeys, &GridHistory::redo, &QUndoGroup::canRedo,
                  &QUndoGroup::canRedoChanged, &QUndoGroup::redoText, &QUndoGroup::redoTextChanged);
    new TextBoxUndoKeys(m_window, undoKeys, redoKeys, this);

    m_menu->addSeparator();
    m_orientationAction = addAction(m_menu, "orientation", QString(), {}, {});
    connect(m_orientationAction, &QAction::triggered, this, [this] {
        // Beside the main window, where the module's (or the emulator's) answer stays in sight.
        showBeside(orientationWizard(), m_window, Beside::Right);
    });
    showOrientation(m_orientation.way());
    connect(&m_orientation, &OrientationSetting::changed, this, [this](ModuleWay way) {
        showOrientation(way);
        // What the module shows changes with the way: live sending sends it all again.
        if (m_session.live().active())
            emit sendingWith(way);
    });
    connect(m_actions.liveSending, &QAction::toggled, this, [this](bool on) {
        if (on)
            emit sendingWith(m_orientation.way());
    });
}

OrientationWizard *GridMenu::orientationWizard()
{
    if (!m_wizard) {
        m_wizard = new OrientationWizard(m_orientation, m_window);
        // A tool of the grid like the others: paced, a write at a time, refused on a closed port.
        connect(m_wizard, &OrientationWizard::testFigureWanted, this, [this](const Pattern &columns) {
            m_session.send(DeviceSession::rawColumnsCommand(QStringLiteral("Vyzkoušet natočení"),
                                                            QStringLiteral("Zkušební obrazec odeslán"), columns));
        });
    }
    return m_wizard;
}

void GridMenu::showOrientation(ModuleWay way)
{
    m_orientationAction->setText(QStringLiteral("Natočení modulu: ") + moduleWayCaption(way) + u'…');
}

} // namespace ledterm
