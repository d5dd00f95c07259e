#pragma once

#include "window/anim/animationdocument.h"
#include "show/animationplayer.h"
#include "window/filepicker.h"
#include "window/notice.h"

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
// write text into it, and save it as pictures to look at. Edits go to the document; the player plays a copy of the frames.
class AnimationWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to open or to save; an empty string when the user cancels.
    using FileChooser = FilePicker::Chooser;
    // Asks for a picture file to save, of the suffix ("gif", "png"); empty when cancelled.
    using PictureChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                                 const QString &suffix)>;
    // The grid's pattern, for "Přidat".
    using PatternSource = std::function<Pattern()>;

    AnimationWindow(AnimationDocument &document, AnimationPlayer &player, const PortSession &port,
                    PatternSource gridPattern, QWidget *parent = nullptr);

    void setFileChoosers(FileChooser open, FileChooser save);
    void setPictureChooser(PictureChooser choose);
    // Tells something in the window's notice; detail (the system's words) stands under it.
    void showMessage(Notice::Kind kind, const QString &text, const QString &detail = {});
    Notice &notice() { return *m_notice; }
    QString message() const;

    FrameStrip *strip() const { return m_strip; }
    ScrollTextDialog *textDialog();

    void play();
    void saveAnimation();
    void openAnimation();
    // "Uložit jako GIF…": every frame for its time. "Uložit jako PNG…": the selected frame,
    // or the whole strip on one sheet.
    void saveGif();
    void savePng(bool wholeStrip);
    // Makes the frames of the text dialog's text, as its OK does.
    void makeTextFrames();

signals:
    // "Zobrazit předchozí snímek": the cells of the frame before the selected one, for the
    // grid to show faintly while this window is open; none when it is off, for the first
    // frame, and once the window closes.
    void previousFrameShown(const ledterm::Pattern &cells);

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
    void copyAsC();
    void copyForPicaxe();
    void showStrip();
    void showPlayState();
    void showPreviousFrame();
    // Writes the bytes whole through the safe writer and says how it went; failedAs heads
    // a refusal.
    void writeOut(const QString &path, QByteArrayView bytes, const QString &failedAs, const QString &done);
    QString askForPicture(const QString &caption, const QString &suffix);

    AnimationDocument &m_document;
    AnimationPlayer &m_player;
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
    Notice *m_notice;
    ScrollTextDialog *m_textDialog = nullptr;
    FilePicker m_files;
    PictureChooser m_choosePicture;
    QString m_pictureDirectory; // where the last picture went
    QStringList m_notices; // this play's stretched frames
};

} // namespace ledterm
