#pragma once

#include "window/anim/animationdocument.h"
#include "show/animationplayer.h"
#include "window/filepicker.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ledterm {

class FrameStrip;
class PortSession;
class ScrollTextDialog;

// "Animace": the strip of frames and the buttons that edit, play, save, open, export and
// write text into it. Edits go to the document; the player plays a copy of the frames.
class AnimationWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to open or to save; an empty string when the user cancels.
    using FileChooser = FilePicker::Chooser;
    // The grid's pattern, for "Přidat".
    using PatternSource = std::function<Pattern()>;

    AnimationWindow(AnimationDocument &document, AnimationPlayer &player, const PortSession &port,
                    PatternSource gridPattern, QWidget *parent = nullptr);

    void setFileChoosers(FileChooser open, FileChooser save);
    // Says something in the window's message line; detail (the system's words) is its tooltip.
    void showMessage(const QString &text, const QString &detail = {});
    QString message() const;

    FrameStrip *strip() const { return m_strip; }
    ScrollTextDialog *textDialog();

    void play();
    void saveAnimation();
    void openAnimation();
    // Makes the frames of the text dialog's text, as its OK does.
    void makeTextFrames();

protected:
    // Closing the window stops playing: nothing would show that the matrix still moves.
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *button(const char *name, const QString &caption, void (AnimationWindow::*work)());
    void add();
    void duplicate();
    void remove();
    void moveLeft();
    void moveRight();
    void stop();
    void openTextDialog();
    void copyAsC();
    void copyForPicaxe();
    void showStrip();
    void showPlayState();

    AnimationDocument &m_document;
    AnimationPlayer &m_player;
    const PortSession &m_port;
    PatternSource m_gridPattern;
    FrameStrip *m_strip;
    QSpinBox *m_ms;
    QCheckBox *m_loop;
    QSpinBox *m_rounds;
    QPushButton *m_play = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_message;
    ScrollTextDialog *m_textDialog = nullptr;
    FilePicker m_files;
    QStringList m_notices; // this play's stretched frames
};

} // namespace ledterm
