#include "window/grid/gridmenu.h"

#include "window/controls.h"
#include "window/grid/griddrawing.h"
#include "window/grid/gridhistory.h"
#include "window/grid/imagepreview.h"
#include "window/grid/livesender.h"
#include "window/textfiledialog.h"
#include "window/grid/orientationwizard.h"
#include "window/grid/textboxundokeys.h"
#include "window/port/portsession.h"

#include "device/commandsequences.h"
#include "device/czechnumber.h"
#include "device/linepace.h"
#include "pattern/imageimport.h"
#include "pattern/patternfile.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QInputDialog>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

namespace ledterm {
namespace {

const QString fileFilter = QStringLiteral("Obrazce (*.txt);;Všechny soubory (*)");

// A file error's message with the system's own words under it.
QString withDetail(const QString &message, const QString &detail)
{
    return detail.isEmpty() ? message : message + QStringLiteral("\n(") + detail + u')';
}

const QString gridTip = QStringLiteral(
    "Kliknutím rozsvítíte nebo zhasnete LED, tažením myší kreslíte.\n"
    "Pravé tlačítko: nástroje obrazce (odeslat do displeje, připravit displej, jas, "
    "posunout, otočit, zrcadlit, kopírovat jako kód, vložit, uložit a otevřít); "
    "jejich klávesové zkratky platí v celém okně.");

// The line the open port runs at; a rate of 0 (nothing known) when no port is open.
SerialSettings openLine(const PortSession &port)
{
    if (!port.isOpen())
        return {};
    const ParsedSettings parsed = parseSettings(port.openedText().toStdString());
    if (const auto *settings = std::get_if<SerialSettings>(&parsed))
        return *settings;
    return {};
}

QString paceCaption(double ms)
{
    return QStringLiteral("%1 ms").arg(czechNumber(ms));
}

std::optional<double> askForPace(QWidget *parent, double currentMs)
{
    bool ok = false;
    const double ms = QInputDialog::getDouble(parent, QStringLiteral("Tempo odesílání"),
                                              QStringLiteral("Pauza po každém bajtu (%1 až %2 ms):")
                                                  .arg(czechNumber(paceMinMs), czechNumber(paceMaxMs)),
                                              currentMs, 0, paceMaxMs, 2, &ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

} // namespace

GridMenu::GridMenu(QWidget *window, GridModel &model, const GridControls &controls, HandlerGate &gate, PacedLink &link,
                   const PortSession &port, const DeviceShadow &shadow, Pace &pace, QUndoStack &undo,
                   OrientationSetting &orientation)
    : QObject(window)
    , m_window(window)
    , m_model(model)
    , m_controls(controls)
    , m_gate(gate)
    , m_link(link)
    , m_port(port)
    , m_pace(pace)
    , m_orientation(orientation)
    , m_chooseOpen([](QWidget *parent, const QString &caption, const QString &directory) {
        return QFileDialog::getOpenFileName(parent, caption, directory, fileFilter);
    })
    , m_chooseSave([](QWidget *parent, const QString &caption, const QString &directory) {
        return askForTextFileToSave(parent, caption, directory, fileFilter);
    })
    , m_choosePace(askForPace)
    , m_history(new GridHistory(model, undo, gate, this))
{
    setObjectName(QStringLiteral("GridMenu"));
    m_live = new LiveSender(
        gate, link, shadow, pace, port.state(), [this] { return m_orientation.toSend(m_model.pattern()); },
        {HandlerCause::Kind::LiveSending, QStringLiteral("Odesílat změny hned")}, this);
    // A port opened again may lead to a device that was reset: its level is not known.
    connect(&port, &PortSession::opened, this, [this] {
        m_levelSent = -1;
        markLevelSent();
    });
    connect(m_live, &LiveSender::held, this, &GridMenu::showHeld);
    connect(&orientation, &OrientationSetting::changed, m_live, &LiveSender::patternChanged);

    m_queue = new WriteQueue(gate, link, shadow, pace, port.state(), {HandlerCause::Kind::GridTool, {}}, this);
    connect(m_queue, &WriteQueue::refused, this, &GridMenu::showError);
    connect(m_queue, &WriteQueue::held, this, &GridMenu::showHeld);
    // The device behind a port just opened is known afresh: live sending sends what it must.
    connect(&port, &PortSession::opened, m_live, &LiveSender::patternChanged);
    // A pace remembered from a faster line: the user learns it on opening this one.
    connect(&port, &PortSession::opened, this, [this] {
        if (const auto problem = paceProblem(m_pace.ms(), openLine(m_port)))
            showError(QStringLiteral("Tempo odesílání: %1").arg(*problem));
    });

    buildMenu();
    buildHistoryAndPictureActions();
    auto *drawing = new GridDrawing(model, controls.cells, this);
    connect(drawing, &GridDrawing::strokeStarted, m_history, &GridHistory::beginStroke);
    connect(drawing, &GridDrawing::strokeEnded, m_history, &GridHistory::endStroke);

    const auto &cells = controls.cells;
    for (size_t c = 0; c < cells.size(); ++c) {
        for (size_t r = 0; r < cells[c].size(); ++r) {
            QCheckBox *cell = cells[c][r];
            cell->setToolTip(gridTip);
            cell->installEventFilter(this);
        }
    }
    connect(&model, &GridModel::changed, m_live, &LiveSender::patternChanged);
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

GridMenu::~GridMenu() = default;

void GridMenu::setFileChoosers(FileChooser open, FileChooser save)
{
    m_chooseOpen = std::move(open);
    m_chooseSave = std::move(save);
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
    QAction *send = addAction(m_menu, "sendPattern", QStringLiteral("Odeslat obrazec do displeje"), Qt::Key_F5, {});
    connect(send, &QAction::triggered, this, [this, send] {
        // Told before the first byte, which may go at once.
        if (m_port.isOpen())
            emit sendingWith(m_orientation.way());
        sendWrites(send->text(), pairsOf(columnWrites(m_orientation.toSend(m_model.pattern()))));
    });
    QAction *prepare = addAction(m_menu, "prepareDisplay", QStringLiteral("Připravit displej"), Qt::Key_F6, {});
    connect(prepare, &QAction::triggered, this, [this, prepare] { sendWrites(prepare->text(), pairsOf(prepareDisplaySequence)); });
    QMenu *brightness = m_menu->addMenu(QStringLiteral("Jas"));
    brightness->setObjectName(QStringLiteral("BrightnessMenu"));
    // The mark is the level last sent, not the one last chosen: a choice waits in the gate
    // and sends nothing while the port is closed.
    m_levels = new QActionGroup(this);
    m_levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int level = 0; level <= 15; ++level) {
        auto *action = new QAction(QString::number(level), this);
        action->setObjectName(QStringLiteral("brightness%1").arg(level));
        action->setCheckable(true);
        m_levels->addAction(action);
        brightness->addAction(action);
        connect(action, &QAction::triggered, this, [this, level] {
            // Marked once its write has gone: a choice refused on a closed port, or dropped
            // by a close before its turn, leaves the mark as it was.
            sendWrites(QStringLiteral("Jas %1").arg(level), pairsOf(intensityWrite(level)), [this, level] {
                m_levelSent = level;
            });
            markLevelSent();
        });
    }
    QAction *live = addAction(m_menu, "liveSending", QStringLiteral("Odesílat změny hned"), Qt::Key_F7, {});
    live->setCheckable(true);
    connect(live, &QAction::toggled, m_live, &LiveSender::setEnabled);
    buildPaceMenu();

    m_menu->addSeparator();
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
    addAction(m_menu, "clear", QStringLiteral("Vymazat"), ctrlShift(Qt::Key_Delete), [this] { m_model.clear(GridChange::Tool); });

    m_menu->addSeparator();
    QMenu *copy = m_menu->addMenu(QStringLiteral("Kopírovat jako"));
    copy->setObjectName(QStringLiteral("CopyMenu"));
    const auto copyAs = [this, copy](const char *name, const QString &caption, QKeyCombination key,
                                     QString (*format)(const Pattern &)) {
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
    connect(save, &QAction::triggered, this, &GridMenu::savePattern);
    QAction *open = addAction(m_menu, "openPattern", QStringLiteral("Otevřít obrazec…"), ctrlShift(Qt::Key_O), {});
    connect(open, &QAction::triggered, this, &GridMenu::openPattern);
}

void GridMenu::markLevelSent()
{
    const QList<QAction *> levels = m_levels->actions();
    for (int level = 0; level < levels.size(); ++level)
        levels[level]->setChecked(level == m_levelSent);
}

void GridMenu::buildPaceMenu()
{
    QMenu *paces = m_menu->addMenu(QStringLiteral("Tempo odesílání"));
    paces->setObjectName(QStringLiteral("PaceMenu"));
    paces->setToolTip(QStringLiteral("Pauza po každém bajtu, který posílají nástroje mřížky, živé odesílání "
                                     "a řádek záznamu; tlačítka okna a zadání hodnoty mají své pauzy."));
    paces->setToolTipsVisible(true);
    m_paces = new QActionGroup(this);
    m_paces->setExclusive(true);
    for (double ms : pacePresetsMs) {
        auto *action = paces->addAction(paceCaption(ms));
        action->setObjectName(QStringLiteral("pace%1").arg(ms));
        action->setCheckable(true);
        action->setData(ms);
        m_paces->addAction(action);
        connect(action, &QAction::triggered, this, [this, ms] { choosePace(ms); });
    }
    paces->addSeparator();
    m_otherPace = paces->addAction(QStringLiteral("Jiné…"));
    m_otherPace->setObjectName(QStringLiteral("paceOther"));
    m_otherPace->setCheckable(true);
    m_paces->addAction(m_otherPace);
    connect(m_otherPace, &QAction::triggered, this, [this] {
        const std::optional<double> ms = m_choosePace(m_window, m_pace.ms());
        if (ms)
            choosePace(*ms);
        else
            showPace();
    });
    connect(&m_pace, &Pace::changed, this, &GridMenu::showPace);
    showPace();
}

// The pace in force checked; one that is no preset shown on "Jiné…".
void GridMenu::showPace()
{
    const double ms = m_pace.ms();
    QAction *checked = m_otherPace;
    for (QAction *a : m_paces->actions())
        if (a != m_otherPace && a->data().toDouble() == ms)
            checked = a;
    checked->setChecked(true);
    m_otherPace->setText(checked == m_otherPace ? QStringLiteral("Jiné… (%1)").arg(paceCaption(ms)) : QStringLiteral("Jiné…"));
}

void GridMenu::choosePace(double ms)
{
    if (const auto problem = paceProblem(ms, openLine(m_port)))
        showError(QStringLiteral("Tempo odesílání: %1").arg(*problem));
    else
        m_pace.setMs(ms);
    showPace();
}

bool GridMenu::sendWrites(const QString &caption, std::vector<Write> writes, std::function<void()> sent)
{
    if (!sent)
        return m_queue->send(caption, std::move(writes));
    // What waited on the write (the brightness mark) follows once it is through.
    return m_queue->send(caption, std::move(writes), [this, sent = std::move(sent)] {
        sent();
        markLevelSent();
    });
}

void GridMenu::showHeld(std::optional<quint8> address)
{
    // Short: a longer tip would cover the value entry box, where the data is typed.
    const QString waiting = QStringLiteral("Čeká se na data k adrese %1.");
    if (address)
        showError(waiting.arg(*address));
    else if (QToolTip::isVisible() && QToolTip::text().startsWith(waiting.left(10)))
        QToolTip::hideText();
}

void GridMenu::transform(Pattern (*op)(const Pattern &))
{
    m_model.setPattern(op(m_model.pattern()), GridChange::Tool);
}

void GridMenu::copyAs(QString (*format)(const Pattern &))
{
    QGuiApplication::clipboard()->setText(format(m_model.pattern()));
}

void GridMenu::paste()
{
    const PatternReading reading = readPattern(QGuiApplication::clipboard()->text());
    if (reading.pattern)
        m_model.setPattern(*reading.pattern, GridChange::Tool);
    else
        showError(QStringLiteral("Vložit: ") + reading.error);
}

void GridMenu::savePattern()
{
    const QString path = m_chooseSave(m_window, QStringLiteral("Uložit obrazec"), m_directory);
    if (path.isEmpty())
        return;
    m_directory = QFileInfo(path).absolutePath();
    submit(QStringLiteral("Uložit obrazec…"), [this, path] {
        if (const auto problem = savePatternFile(path, m_model.pattern()))
            showError(withDetail(QStringLiteral("Uložit obrazec: %1: soubor nelze zapsat: %2").arg(QFileInfo(path).fileName(), problem->reason()),
                                 problem->detail));
    });
}

void GridMenu::openPattern()
{
    const QString path = m_chooseOpen(m_window, QStringLiteral("Otevřít obrazec"), m_directory);
    if (path.isEmpty())
        return;
    m_directory = QFileInfo(path).absolutePath();
    submit(QStringLiteral("Otevřít obrazec…"), [this, path] {
        const PatternReading reading = loadPatternFile(path);
        if (reading.pattern)
            m_model.setPattern(*reading.pattern, GridChange::Tool);
        else
            showError(withDetail(QStringLiteral("Otevřít obrazec: %1: %2").arg(QFileInfo(path).fileName(), reading.error), reading.detail));
    });
}

// A tip under the grid's heading rather than a modal box: nothing waits for the user to
// dismiss it, and the status line keeps telling the port's state.
void GridMenu::showError(const QString &message)
{
    showTip(message);
    // A menu that chose the entry may still be closing, and the window's being activated
    // again hides the tip: it is shown again once the menu has gone, unless a newer one
    // took its place.
    const quint64 shown = ++m_tipsShown;
    QTimer::singleShot(300, this, [this, message, shown] {
        if (shown == m_tipsShown && !QToolTip::isVisible() && !QApplication::activePopupWidget())
            showTip(message);
    });
}

void GridMenu::showTip(const QString &message)
{
    const QWidget *cell = m_controls.cells[0][0];
    const QPoint at = m_window->mapToGlobal(cell->geometry().topLeft() - QPoint(0, cell->height() * 2));
    // No widget: the tip must not go when the pointer leaves one (as it does when the menu
    // that chose the entry closes over the window).
    QToolTip::showText(at, message, nullptr, {}, 10000 + 40 * int(message.size()));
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
        // Shift+F10 is the menu key of keyboards without one; Qt maps only the Menu key.
        const auto *key = static_cast<QKeyEvent *>(event);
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
    connect(open, &QAction::triggered, this, &GridMenu::openImage);
    m_chooseImage = [](QWidget *parent, const QString &caption, const QString &directory) {
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        return QFileDialog::getOpenFileName(parent, caption, directory,
                                            QStringLiteral("Obrázky (%1);;Všechny soubory (*)").arg(patterns.join(u' ')));
    };

    // Undo and redo change the grid, so they take their turn at the gate like any tool. In a
    // text box the keys stay the box's own: the box takes them first.
    m_menu->addSeparator();
    QUndoStack &stack = m_history->stack();
    const auto historyAction = [this, &stack](const char *name, const QString &caption, const QList<QKeySequence> &keys,
                                              void (GridHistory::*step)(), bool (QUndoStack::*can)() const,
                                              void (QUndoStack::*canChanged)(bool), QString (QUndoStack::*text)() const,
                                              void (QUndoStack::*textChanged)(const QString &)) {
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
    const QList<QKeySequence> redoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    historyAction("undo", QStringLiteral("Zpět"), undoKeys, &GridHistory::undo, &QUndoStack::canUndo,
                  &QUndoStack::canUndoChanged, &QUndoStack::undoText, &QUndoStack::undoTextChanged);
    historyAction("redo", QStringLiteral("Znovu"), redoKeys, &GridHistory::redo, &QUndoStack::canRedo,
                  &QUndoStack::canRedoChanged, &QUndoStack::redoText, &QUndoStack::redoTextChanged);
    new TextBoxUndoKeys(m_window, undoKeys + redoKeys, this);

    m_menu->addSeparator();
    m_orientationAction = addAction(m_menu, "orientation", QString(), {}, {});
    connect(m_orientationAction, &QAction::triggered, this, [this] {
        OrientationWizard *wizard = orientationWizard();
        wizard->show();
        wizard->raise();
        wizard->activateWindow();
    });
    showOrientation(m_orientation.way());
    connect(&m_orientation, &OrientationSetting::changed, this, [this](ModuleWay way) {
        showOrientation(way);
        // What the module shows changes with the way: live sending sends it all again.
        if (m_live->active())
            emit sendingWith(way);
    });
    QAction *live = findChild<QAction *>(QStringLiteral("liveSending"));
    connect(live, &QAction::toggled, this, [this](bool on) {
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
            sendWrites(QStringLiteral("Vyzkoušet natočení"), pairsOf(columnWrites(columns)));
        });
    }
    return m_wizard;
}

void GridMenu::showOrientation(ModuleWay way)
{
    m_orientationAction->setText(QStringLiteral("Natočení modulu: ") + moduleWayCaption(way) + u'…');
}

// The file is read before the gate is asked, and the preview waits for the user outside
// it; only "Použít" changes the grid, as one step.
void GridMenu::openImage()
{
    const QString path = m_chooseImage(m_window, QStringLiteral("Otevřít obrázek"), m_imageDirectory);
    if (path.isEmpty())
        return;
    m_imageDirectory = QFileInfo(path).absolutePath();
    const QString name = QFileInfo(path).fileName();
    ImageReading reading = readImage(path);
    if (reading.frames.empty()) {
        showError(QStringLiteral("Otevřít obrázek: %1: %2").arg(name, reading.error));
        return;
    }
    auto *preview = new ImagePreview(std::move(reading), name, m_window);
    connect(preview, &ImagePreview::applied, this, [this](const Pattern &first, const Frames &frames) {
        // Frames are one edit of the strip, whose first frame the grid then shows: one step.
        if (frames.size() > 1)
            emit framesImported(frames);
        else
            submit(QStringLiteral("Otevřít obrázek"), [this, first] { m_model.setPattern(first, GridChange::Tool); });
    });
    preview->show();
}

} // namespace ledterm
