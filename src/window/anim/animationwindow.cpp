/*
 * Builds the animation window and turns its controls into edits of the document, plays on the
 * device session, and file work. An edit goes round: a button or the time box calls the document's
 * edit(), and the document's signals then redraw the strip, the time box and the previous frame's
 * cells. Playing runs beside that: play() and stop() go to the session, and the player's signals
 * move the playing mark, collect notices of stretched frames and set the buttons. The time box is
 * refilled with its signals blocked, or showing a frame would count as editing it.
 */
#include "window/anim/animationwindow.h"

#include "window/anim/closequestion.h"
#include "window/anim/framestrip.h"
#include "window/anim/notesarea.h"
#include "window/anim/pacerow.h"
#include "window/anim/scrolltextdialog.h"
#include "window/port/portsession.h"
#include "show/devicesession.h"

#include "words/czechcount.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace ledterm {

// The header declares m_notice before m_files, so the notice exists when m_files is given it. On
// the way down m_files goes first, as a member, and the child widgets after it, in QWidget's
// destructor: the notice and the window outlive the wait for a file thread.
AnimationWindow::AnimationWindow(AnimationDocument &document, DeviceSession &session, const PortSession &port,
                                 PatternSource gridPattern, PaceMenu &pace, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_document(document)
    , m_session(session)
    , m_player(session.player())
    , m_port(port)
    , m_gridPattern(std::move(gridPattern))
    , m_strip(new FrameStrip(this))
    , m_ms(new QSpinBox(this))
    , m_loop(new QCheckBox(QStringLiteral("&Opakovat"), this))
    , m_rounds(new QSpinBox(this))
    , m_previousFrame(new QCheckBox(QStringLiteral("Zo&brazit předchozí snímek"), this))
    , m_paceRow(new PaceRow(pace, this))
    , m_notes(new NotesArea(this))
    , m_notice(new Notice(this))
    , m_files(document, *this, *m_notice)
    , m_closeQuestion(new CloseQuestion(
          document, [this] { return m_files.saveAgain(); }, this))
{
    setObjectName(QStringLiteral("AnimationWindow"));
    setWindowTitle(QStringLiteral("Animace"));
    // Esc stops a picture being saved or read; nothing else in the window takes it.
    auto *stopFileWork = new QAction(QStringLiteral("Zastavit práci s obrázkem"), this);
    stopFileWork->setObjectName(QStringLiteral("stopFileWork"));
    stopFileWork->setShortcut(Qt::Key_Escape);
    addAction(stopFileWork);
    connect(stopFileWork, &QAction::triggered, this, [this] { m_files.stop(); });

    m_ms->setObjectName(QStringLiteral("frameMs"));
    m_ms->setAccessibleName(QStringLiteral("Čas snímku"));
    m_ms->setRange(frameMinMs, frameMaxMs);
    m_ms->setSingleStep(10);
    m_ms->setSuffix(QStringLiteral(" ms"));
    // Typing 250 is one edit, not three.
    m_ms->setKeyboardTracking(false);
    m_loop->setObjectName(QStringLiteral("loop"));
    m_rounds->setObjectName(QStringLiteral("rounds"));
    m_rounds->setAccessibleName(QStringLiteral("Počet opakování"));
    m_rounds->setRange(0, 9999);
    // The special text stands for the lowest value, so 0 reads as "stále" and 3 as "3×".
    m_rounds->setSpecialValueText(QStringLiteral("stále"));
    m_rounds->setSuffix(QStringLiteral("×"));
    // Matches the unticked box at the start; from then on the toggled connection below keeps the
    // two together.
    m_rounds->setEnabled(false);

    auto *edit = new QHBoxLayout;
    edit->addWidget(button("add", QStringLiteral("&Přidat"), &AnimationWindow::add));
    edit->addWidget(button("duplicate", QStringLiteral("&Duplikovat"), &AnimationWindow::duplicate));
    edit->addWidget(button("remove", QStringLiteral("S&mazat"), &AnimationWindow::remove));
    edit->addWidget(button("moveLeft", QStringLiteral("Do&leva"), &AnimationWindow::moveLeft));
    edit->addWidget(button("moveRight", QStringLiteral("Dop&rava"), &AnimationWindow::moveRight));
    edit->addSpacing(12);
    auto *msLabel = new QLabel(QStringLiteral("Čas &snímku:"), this);
    msLabel->setBuddy(m_ms);
    edit->addWidget(msLabel);
    edit->addWidget(m_ms);
    edit->addSpacing(12);
    m_previousFrame->setObjectName(QStringLiteral("previousFrame"));
    m_previousFrame->setToolTip(QStringLiteral("Mřížka ukáže rozsvícené LED předchozího snímku slabou barvou; "
                                               "odesílá se dál jen vybraný snímek."));
    edit->addWidget(m_previousFrame);
    edit->addStretch();

    auto *play = new QHBoxLayout;
    m_play = button("play", QStringLiteral("Přeh&rát"), &AnimationWindow::play);
    m_stop = button("stop", QStringLiteral("&Zastavit"), &AnimationWindow::stop);
    play->addWidget(m_play);
    play->addWidget(m_stop);
    play->addWidget(m_loop);
    auto *roundsLabel = new QLabel(QStringLiteral("&kolikrát:"), this);
    roundsLabel->setBuddy(m_rounds);
    play->addWidget(roundsLabel);
    play->addWidget(m_rounds);
    play->addSpacing(12);
    play->addWidget(m_paceRow);
    play->addStretch();

    auto *files = new QHBoxLayout;
    files->addWidget(button("text", QStringLiteral("&Text…"), &AnimationWindow::openTextDialog));
    files->addWidget(button("save", QStringLiteral("&Uložit animaci…"), &AnimationWindow::saveAnimation));
    files->addWidget(button("open", QStringLiteral("Ot&evřít animaci…"), &AnimationWindow::openAnimation));
    files->addWidget(button("copyC", QStringLiteral("Kopírovat jako &C"), &AnimationWindow::copyAsC));
    files->addWidget(button("copyPicaxe", QStringLiteral("Kopírovat pro P&ICAXE"), &AnimationWindow::copyForPicaxe));
    files->addWidget(button("saveGif", QStringLiteral("Uložit jako &GIF…"), &AnimationWindow::saveGif));
    // A click opens the choice of what goes into the picture.
    auto *png = new QPushButton(QStringLiteral("Uložit jako P&NG…"), this);
    png->setObjectName(QStringLiteral("savePng"));
    auto *pngMenu = new QMenu(png);
    pngMenu->setObjectName(QStringLiteral("savePngMenu"));
    pngMenu->addAction(QStringLiteral("&vybraný snímek…"), this, [this] { savePng(false); })
        ->setObjectName(QStringLiteral("savePngFrame"));
    pngMenu->addAction(QStringLiteral("&celý pás na jeden obrázek…"), this, [this] { savePng(true); })
        ->setObjectName(QStringLiteral("savePngStrip"));
    png->setMenu(pngMenu);
    files->addWidget(png);
    // Code for a board: copied or saved, in each form.
    auto *code = new QPushButton(QStringLiteral("E&xportovat kód"), this);
    code->setObjectName(QStringLiteral("exportCode"));
    auto *codeMenu = new QMenu(code);
    codeMenu->setObjectName(QStringLiteral("exportCodeMenu"));
    QMenu *copyCode = codeMenu->addMenu(QStringLiteral("&Kopírovat jako"));
    m_files.code().addCopyEntries(copyCode, QStringLiteral("copyCode-"));
    QMenu *saveCode = codeMenu->addMenu(QStringLiteral("&Uložit jako"));
    m_files.code().addSaveEntries(saveCode, QStringLiteral("saveCode-"));
    code->setMenu(codeMenu);
    files->addWidget(code);
    files->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_strip);
    layout->addLayout(edit);
    layout->addLayout(play);
    layout->addLayout(files);
    layout->addWidget(m_notes);
    // Room at the bottom for the notice (four lines at most: a play's stretched frames),
    // so that it covers no button and no note.
    layout->addSpacing(4 * fontMetrics().lineSpacing() + 12);

    connect(m_strip, &FrameStrip::frameClicked, &m_document, &AnimationDocument::select);
    // The change goes to the current frame through the document, not to the strip directly; the
    // strip is redrawn by the document's own signals.
    connect(m_ms, &QSpinBox::valueChanged, this, [this](int ms) {
        m_document.edit(QStringLiteral("čas snímku"), [ms](Animation &a) {
            a.setMs(ms);
            return true;
        });
    });
    connect(m_loop, &QCheckBox::toggled, m_rounds, &QWidget::setEnabled);
    // Four signals lead to the same slot because the tick, the strip, the selection and a frame's
    // cells can each change the answer. The slot drops a repeat, so two of them for one edit cost
    // one comparison.
    connect(m_previousFrame, &QCheckBox::toggled, this, &AnimationWindow::showPreviousFrame);
    connect(&m_document, &AnimationDocument::changed, this, &AnimationWindow::showPreviousFrame);
    connect(&m_document, &AnimationDocument::selectionChanged, this, &AnimationWindow::showPreviousFrame);
    connect(&m_document, &AnimationDocument::patternChanged, this, &AnimationWindow::showPreviousFrame);
    connect(&m_document, &AnimationDocument::changed, this, &AnimationWindow::showStrip);
    // Only the selection moves here, so the frames are not handed to the strip again. The time box
    // must follow to the newly selected frame; unblocked, going from a 100 ms frame to a 250 ms
    // one would run an edit nobody asked for.
    connect(&m_document, &AnimationDocument::selectionChanged, this, [this](int index) {
        m_strip->showSelected(index);
        const QSignalBlocker quiet(m_ms);
        m_ms->setValue(m_document.animation().current().ms);
    });
    connect(&m_document, &AnimationDocument::patternChanged, this,
            [this](int index) { m_strip->showFrame(index, m_document.animation().frames()[size_t(index)]); });
    // The playing mark is apart from the selection: a play does not move the selected frame, and
    // the finished handler takes the mark away with -1.
    connect(&m_player, &AnimationPlayer::frameStarted, m_strip, &FrameStrip::showPlaying);
    connect(&m_player, &AnimationPlayer::stretched, this, [this](const QString &notice) {
        // Every one in the notes; the notice says the first few and counts the rest, so
        // that it stays a few lines over the window's bottom edge.
        m_notes->add(notice);
        constexpr int shown = 3;
        // The first three texts are kept, the rest only counted. At the fifth stretched frame the
        // notice has those three and one line giving the total 5: four lines, which is the room
        // left under the layout.
        if (++m_stretched <= shown)
            m_stretchNotices << notice;
        QStringList lines = m_stretchNotices;
        if (m_stretched > shown)
            lines << QStringLiteral("… a další; protažených snímků celkem: %1 (vypsány v poznámkách). Pomůže rychlejší "
                                    "„Tempo odesílání“ nebo delší čas snímku.")
                         .arg(m_stretched);
        // The handle is kept so that clearNotes() can withdraw this notice and need not touch
        // another one.
        m_stretchShown = m_notice->show(Notice::Kind::Refusal, lines.join(u'\n'));
    });
    connect(&m_document, &AnimationDocument::replaced, this, &AnimationWindow::clearNotes);
    // The flag is taken and cleared in one go, so one press of "Zastavit" gives at most one
    // playStopped(). A stop made by closing the window does not set it.
    connect(&m_player, &AnimationPlayer::stopThrough, this, [this] {
        if (std::exchange(m_stoppedByUser, false))
            emit playStopped();
    });
    connect(&m_player, &AnimationPlayer::finished, this, [this] {
        m_strip->showPlaying(-1);
        showPlayState();
    });
    // The document's and player's signals tell only of later changes, so the first state is
    // fetched here.
    showStrip();
    showPlayState();
}

// Makes a button that is the window's child and runs the given method on a click; the caller still
// has to put it into a row.
QPushButton *AnimationWindow::button(const char *name, const QString &caption, void (AnimationWindow::*work)())
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, work);
    return b;
}

void AnimationWindow::setFileChoosers(FileChooser open, FileChooser save)
{
    m_files.setFileChoosers(std::move(open), std::move(save));
}

void AnimationWindow::setPictureChooser(PictureChooser choose)
{
    m_files.setPictureChooser(std::move(choose));
}

bool AnimationWindow::mayClose(std::function<void()> goOn)
{
    return m_closeQuestion->mayClose(std::move(goOn));
}

void AnimationWindow::showMessage(Notice::Kind kind, const QString &text, const QString &detail)
{
    m_notice->show(kind, text, detail);
}

QString AnimationWindow::message() const
{
    return m_notice->text();
}

// Shows the whole strip anew, for changes that may add, drop or reorder frames; a change of one
// frame's cells takes the shorter way through patternChanged.
void AnimationWindow::showStrip()
{
    const Animation &a = m_document.animation();
    m_strip->showAnimation(a);
    const QSignalBlocker quiet(m_ms);
    m_ms->setValue(a.current().ms);
}

// Reads the player each time and keeps no state of its own. stop() does not call it: the buttons
// turn back when the player says it has finished.
void AnimationWindow::showPlayState()
{
    m_play->setEnabled(!m_player.playing());
    m_stop->setEnabled(m_player.playing());
}

void AnimationWindow::add()
{
    // The grid is read before the edit starts, so the new frame holds what the grid shows at the
    // click.
    const Pattern columns = m_gridPattern();
    if (!m_document.edit(QStringLiteral("přidat snímek"), [&](Animation &a) { return a.add(columns, frameDefaultMs); }))
        showMessage(Notice::Kind::Refusal,
                    QStringLiteral("Víc snímků než %1 animace mít nemůže.").arg(animationMaxFrames));
}

void AnimationWindow::duplicate()
{
    if (!m_document.edit(QStringLiteral("duplikovat snímek"), [](Animation &a) { return a.duplicate(); }))
        showMessage(Notice::Kind::Refusal,
                    QStringLiteral("Víc snímků než %1 animace mít nemůže.").arg(animationMaxFrames));
}

void AnimationWindow::remove()
{
    if (!m_document.edit(QStringLiteral("smazat snímek"), [](Animation &a) { return a.remove(); }))
        showMessage(Notice::Kind::Refusal,
                    QStringLiteral("Poslední snímek smazat nelze: animace má vždy aspoň jeden."));
}

void AnimationWindow::moveLeft()
{
    // The result is not looked at: a move that cannot be made, unlike a refused add or remove,
    // gives no message.
    m_document.edit(QStringLiteral("posunout snímek doleva"), [](Animation &a) { return a.moveLeft(); });
}

void AnimationWindow::moveRight()
{
    m_document.edit(QStringLiteral("posunout snímek doprava"), [](Animation &a) { return a.moveRight(); });
}

void AnimationWindow::play()
{
    if (!m_port.isOpen()) {
        showMessage(Notice::Kind::Refusal,
                    QStringLiteral("Nelze přehrát: port je zavřený. Otevřete ho tlačítkem „OTEVŘÍT COM“."));
        return;
    }
    // Cleared before the play starts, so that whatever the new play reports from its first frame
    // on is kept.
    clearNotes();
    // A stop still waiting from an earlier play must not be told as a stop of this one.
    m_stoppedByUser = false;
    showMessage(Notice::Kind::Result, QString());
    // Rounds count only while "Opakovat" is ticked: with 5 in a disabled box the strip plays once.
    // Ticked with "stále", the session gets 0.
    m_session.play(m_document.animation().frames(), m_loop->isChecked() ? m_rounds->value() : 1);
    showPlayState();
}

void AnimationWindow::stop()
{
    // Set before the stop is asked for, so the flag already stands whenever stopThrough comes.
    // With nothing playing it stays false and no playStopped() follows.
    m_stoppedByUser = m_player.playing();
    m_session.stop(Lane::Player);
}

// Made on first use and then kept as the window's child, so the connection is made just once and
// the dialog opens again as the same object.
ScrollTextDialog *AnimationWindow::textDialog()
{
    if (!m_textDialog) {
        m_textDialog = new ScrollTextDialog(this);
        connect(m_textDialog, &QDialog::accepted, this, &AnimationWindow::makeTextFrames);
    }
    return m_textDialog;
}

void AnimationWindow::openTextDialog()
{
    // open(), not exec(): no event loop of its own while the player's timers run.
    textDialog()->open();
}

void AnimationWindow::makeTextFrames()
{
    const ScrollTextDialog *dialog = textDialog();
    const ScrollText made = makeScrollFrames(dialog->text(), dialog->options());
    if (made.frames.empty()) {
        showMessage(Notice::Kind::Refusal, QStringLiteral("Text je prázdný: žádné snímky nevznikly."));
        return;
    }
    const bool replaces = dialog->replaces();
    // The whole change is one edit, whether the text replaces the strip or goes into it. A false
    // result means the strip had no room.
    const bool done = m_document.edit(QStringLiteral("běžící text"), [&](Animation &a) {
        if (replaces)
            return a.replaceAll(made.frames);
        Frames all = a.frames();
        // New frames go right behind the selected one. With frame 2 selected and 5 made, they take
        // places 3 to 7 and frame 3 becomes the selected one.
        const int at = a.selected() + 1;
        // Checked before the strip is touched, so a refusal leaves it as it was.
        if (int(all.size() + made.frames.size()) > animationMaxFrames)
            return false;
        all.insert(all.begin() + at, made.frames.begin(), made.frames.end());
        a.replaceAll(all);
        // Must follow replaceAll(): with the last of 4 frames selected, place 4 does not exist
        // until the new frames are in.
        a.select(at);
        return true;
    });
    if (!done) {
        showMessage(Notice::Kind::Refusal,
                    QStringLiteral("Text by dal víc snímků než %1; zkraťte ho nebo nahraďte jím všechny snímky.")
                        .arg(animationMaxFrames));
        return;
    }
    // Only after success, so a refused text leaves the old notes standing; and before the new
    // notes are added, or they would be wiped too.
    clearNotes();
    QStringList notes{QStringLiteral("Vytvořeno %1.").arg(czechCount(qint64(made.frames.size()), CzechNoun::Frame))};
    if (made.truncated)
        notes << QStringLiteral("Text byl zkrácen na prvních %1 znaků.").arg(maxScrollTextLength);
    if (!made.missing.isEmpty())
        notes << QStringLiteral("Tyto znaky písmo nemá, místo nich je rámeček: %1")
                     .arg(made.missing.join(QStringLiteral(", ")));
    // The first line, the count of frames made, is skipped: it is told in the notice alone, while
    // a shortened text and missing characters stay in the notes as well.
    for (const QString &note : notes.mid(1))
        m_notes->add(note);
    showMessage(Notice::Kind::Result, notes.join(u' '));
}

void AnimationWindow::clearNotes()
{
    m_notes->clear();
    // A play's stretched frames were the old strip's.
    m_notice->withdraw(std::exchange(m_stretchShown, {}));
    // The counter and the list go together. If the counter alone went back to 0, the next play
    // would add its first three lines to the old ones.
    m_stretched = 0;
    m_stretchNotices.clear();
}

// Works out the cells from scratch: with frame 4 selected they are frame 3's, and they are empty
// when the box is unticked, the window hidden or the first frame selected. The signal goes out
// only when they differ from the last ones sent.
void AnimationWindow::showPreviousFrame()
{
    const Animation &a = m_document.animation();
    Pattern cells{};
    if (m_previousFrame->isChecked() && isVisible() && a.selected() > 0)
        cells = a.frames()[size_t(a.selected() - 1)].columns;
    if (cells == m_previousShown)
        return;
    m_previousShown = cells;
    emit previousFrameShown(cells);
}

void AnimationWindow::closeEvent(QCloseEvent *event)
{
    // A person's close (the desktop's ×) asks about frames not saved; the close that
    // follows the answer is the program's own and goes on.
    if (event->spontaneous() && !mayClose([this] { close(); })) {
        event->ignore();
        return;
    }
    // Reached only once the close may go on, so a play runs on while the question shows and after
    // "Zrušit".
    if (m_player.playing())
        m_session.stop(Lane::Player);
    // The window is hidden only after this handler returns. Asked directly, showPreviousFrame()
    // would still find it visible and leave the cells on the grid, so the call waits for the event
    // loop.
    QWidget::closeEvent(event);
    // Hidden by now: the grid is on its own again.
    if (event->isAccepted())
        QTimer::singleShot(0, this, &AnimationWindow::showPreviousFrame);
}

// While the window was hidden, the cells sent were empty whatever was selected; they are worked
// out again now that it shows.
void AnimationWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showPreviousFrame();
}

} // namespace ledterm
