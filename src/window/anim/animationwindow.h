#pragma once

#include "window/anim/animationdocument.h"
#include "window/anim/animationfiles.h"
#include "show/animationplayer.h"
#include "window/filepicker.h"
#include "window/notice.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

namespace ledterm {

class CloseQuestion;
class DeviceSession;
class FrameStrip;
class NotesArea;
class PaceRow;
class PaceMenu;
class PortSession;
class ScrollTextDialog;

// "Animace": the strip of frames and the buttons that edit, play, save, open, export and
// write text into it, and save it as pictures to look at. Edits go to the document; the player plays a copy of the
// frames.
class AnimationWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to open or to save; an empty string when the user cancels.
    using FileChooser = FilePicker::Chooser;
    using PictureChooser = AnimationFiles::PictureChooser;
    // The grid's pattern, for "Přidat".
    using PatternSource = std::function<Pattern()>;

    // Plays on the session's player lane; pace is the menu of what it sends at, the grid's too.
    AnimationWindow(AnimationDocument &document, DeviceSession &session, const PortSession &port,
                    PatternSource gridPattern, PaceMenu &pace, QWidget *parent = nullptr);

    void setFileChoosers(FileChooser open, FileChooser save);
    void setPictureChooser(PictureChooser choose);
    // The frames' code for a board: its menu's entries, where they save, and the wiring.
    CodeMenu &code() { return m_files.code(); }
    void setModuleWay(AnimationFiles::ModuleWaySource way) { m_files.setModuleWay(std::move(way)); }
    // Tells something in the window's notice; detail (the system's words) stands under it.
    void showMessage(Notice::Kind kind, const QString &text, const QString &detail = {});
    Notice &notice() { return *m_notice; }
    QString message() const;

    FrameStrip *strip() const { return m_strip; }
    NotesArea *notes() const { return m_notes; }
    ScrollTextDialog *textDialog();

    // True when the window, or the program, may close now: no frames would be lost. Otherwise
    // asks the user whether to save them, and runs goOn once they let the close go on.
    bool mayClose(std::function<void()> goOn);

    void play();
    void saveAnimation() { m_files.save(); }
    void openAnimation() { m_files.open(); }
    // "Uložit jako GIF…": every frame for its time. "Uložit jako PNG…": the selected frame,
    // or the whole strip on one sheet.
    void saveGif() { m_files.saveGif(); }
    void savePng(bool wholeStrip) { m_files.savePng(wholeStrip); }
    // A picture is being made and written, or read, off the window's thread.
    bool busy() const { return m_files.busy(); }
    // Makes the frames of the text dialog's text, as its OK does.
    void makeTextFrames();

signals:
    // "Zobrazit předchozí snímek": the cells of the frame before the selected one, for the
    // grid to show faintly while this window is open; none when it is off, for the first
    // frame, and once the window closes.
    void previousFrameShown(const ledterm::Pattern &cells);
    // "Zastavit" stopped a play and its last write is through: the module shows a frame of
    // it, which need not be what the grid shows.
    void playStopped();

protected:
    // Closing the window stops playing: nothing would show that the matrix still moves.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *button(const char *name, const QString &caption, void (AnimationWindow::*work)());
    void add();
    void duplicate();
    void remove();
    void moveLeft();
    void moveRight();
    void stop();
    void openTextDialog();
    void copyAsC() { m_files.copyAsC(); }
    void copyForPicaxe() { m_files.copyForPicaxe(); }
    void showStrip();
    void showPlayState();
    void showPreviousFrame();
    void clearNotes();

    AnimationDocument &m_document;
    DeviceSession &m_session;
    const AnimationPlayer &m_player;
    const PortSession &m_port;
    PatternSource m_gridPattern;
    FrameStrip *m_strip;
    QSpinBox *m_ms;
    QCheckBox *m_loop;
    QSpinBox *m_rounds;
    QCheckBox *m_previousFrame;
    Pattern m_previousShown{};
    QPushButton *m_play = nullptr;
    QPushButton *m_stop = nullptr;
    PaceRow *m_paceRow;
    NotesArea *m_notes;
    Notice *m_notice;
    ScrollTextDialog *m_textDialog = nullptr;
    AnimationFiles m_files;
    CloseQuestion *m_closeQuestion;
    int m_stretched = 0;          // this play's stretched frames
    QStringList m_stretchNotices; // the first few of them, as the notice tells them
    Notice::Shown m_stretchShown; // the notice telling them
    bool m_stoppedByUser = false; // "Zastavit" waits for its write to be through
};

} // namespace ledterm
