#pragma once

#include "pattern/animationexport.h"
#include "pattern/imageimport.h"
#include "pattern/ledpicture.h"
#include "window/anim/animationdocument.h"
#include "window/codemenu.h"
#include "window/filepicker.h"
#include "window/notice.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ledterm {

class FileWork;

// The animation window's files: the strip saved and opened as text, saved as a GIF or a
// PNG, copied as C or for PICAXE, or as code for a board (copied or saved). Each says how it went in the window's
// notice. The file last saved or opened is remembered, and with it what the strip was then.
class AnimationFiles {
public:
    // Asks for a picture file to save, of the suffix ("gif", "png"); empty when cancelled.
    using PictureChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                                 const QString &suffix)>;

    AnimationFiles(AnimationDocument &document, QWidget &window, Notice &notice);
    // Stops an export under way and waits for its thread.
    ~AnimationFiles();

    void setFileChoosers(FilePicker::Chooser open, FilePicker::Chooser save);
    void setPictureChooser(PictureChooser choose);

    // "Uložit animaci…": asks where; true once the strip is in the file.
    bool save();
    // Into the file last saved or opened, asking only when there is none; true once saved.
    bool saveAgain();
    // True once the strip is the file's frames. A text file is read at once; a picture (ours,
    // up to 64 MiB) is read off the window's thread, the strip changing once it is read:
    // false then, and busy() until it is.
    bool open();
    // The picture is made and written on a thread of its own, the window answering meanwhile;
    // the notice counts the frames done, and stop() (Esc) stops it, no file written.
    void saveGif();
    void savePng(bool wholeStrip);
    // A picture is being made and written, or read (open()), off the window's thread.
    bool busy() const;
    // Stops it: no file written, or the strip left as it was.
    void stop();
    void copyAsC();
    void copyForPicaxe();
    // The frames as code for a board, for the module wired as way says.
    CodeMenu &code() { return m_code; }
    using ModuleWaySource = std::function<ModuleWay()>;
    void setModuleWay(ModuleWaySource way) { m_way = std::move(way); }

private:
    bool saveTo(const QString &path);
    // A GIF or PNG this program saved, opened as its frames; any other picture refused.
    bool openPicture(const QString &path, const ImageReading &picture);
    // Writes the bytes whole through the safe writer and says how it went; failedAs heads
    // a refusal.
    bool writeOut(const QString &path, QByteArrayView bytes, const QString &failedAs, const QString &done);
    // The export into the clipboard, or why not under failedAs.
    void copy(const AnimationExport &out, const QString &failedAs, const QString &done);
    QString askForPicture(const QString &caption, const QString &suffix);
    // One piece of such work at a time: another asked for meanwhile is refused, and said so.
    bool refusedWhileBusy(const QString &caption);
    // Reads the picture at path off the window's thread (bytes when already read), then
    // opens it as openPicture() does.
    void readPicture(const QString &path, QByteArray bytes);
    void exportPicture(const QString &caption, int frameCount, std::function<PictureBytes(const GoOn &)> make,
                       const QString &path, const QString &done);
    void tell(Notice::Kind kind, const QString &text, const QString &detail = {}) { m_notice.show(kind, text, detail); }

    AnimationDocument &m_document;
    QWidget &m_window;
    Notice &m_notice;
    FilePicker m_files;
    PictureChooser m_choosePicture;
    QString m_pictureDirectory; // where the last picture went
    QString m_path;             // the animation file last saved or opened
    ModuleWaySource m_way = [] { return ModuleWay::Normal; };
    CodeMenu m_code;
    std::unique_ptr<FileWork> m_work; // the one under way
};

} // namespace ledterm
