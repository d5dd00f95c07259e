/*
 * Saves the strip to a file, opens it back and exports it as a picture or as code, telling the
 * outcome through the notice. Text files are read and written on the window's thread, while
 * pictures are made, written and decoded by a FileWork on a thread of its own. m_work holds that
 * one running piece: opening and picture exports are refused while it is set, and its finish
 * handler clears it. m_path is the text file a repeated save goes to, and the document is settled
 * once a text save or an open has succeeded.
 */
#include "window/anim/animationfiles.h"

#include "window/textfiledialog.h"

#include "words/czechcount.h"
#include "words/czechnumber.h"
#include "files/saferead.h"
#include "files/safewrite.h"
#include "pattern/animationexport.h"
#include "pattern/animationfile.h"
#include "pattern/imageimport.h"
#include "pattern/ledpicture.h"

#include <QClipboard>
#include <QThread>
#include <QTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <atomic>
#include <optional>

namespace ledterm {
namespace {

// Our own GIFs and PNGs open as the frames they were saved from.
const QString fileFilter = QStringLiteral(
    "Animace (*.txt);;Animace uložené jako obrázek (*.gif *.png);;Všechny soubory (*)");

} // namespace

AnimationFiles::AnimationFiles(AnimationDocument &document, QWidget &window, Notice &notice)
    : m_document(document)
    , m_window(window)
    , m_notice(notice)
    , m_files(fileFilter)
    , m_choosePicture([](QWidget *parent, const QString &caption, const QString &directory, const QString &suffix) {
        // The suffix "png" gives the filter "Obrázek PNG (*.png)", with all files as the second
        // choice.
        const QString filter = QStringLiteral("Obrázek %1 (*.%2);;Všechny soubory (*)").arg(suffix.toUpper(), suffix);
        return askForTextFileToSave(parent, caption, directory, filter, suffix);
    })
    , m_code(
          &window,
          CodeMenu::Words{QStringLiteral("animace"), QStringLiteral("animaci"), QStringLiteral("Animace uložena")},
          [this](const CodeFormat &format) { return framesAsCode(format, m_document.animation().frames(), m_way()); },
          [this](const CodeMenu::Outcome &outcome) {
              tell(outcome.ok ? Notice::Kind::Result : Notice::Kind::Error, outcome.text, outcome.detail);
          })
{
}

// One slow piece of file work off the window's thread (a picture made and written, a
// picture read): its progress shown every tenth of a second, and what it came to told on the
// window's thread once it is done. stop() asks the work to stop; work that cannot stop
// midway has its result dropped.
class FileWork : public QObject {
public:
    // Both threads touch these without a lock, hence the atomics: the worker counts in done, the
    // window's thread sets stop.
    struct Progress {
        std::atomic<int> done{0};
        std::atomic<bool> stop{false};
    };
    // Runs on the thread; looks at progress.stop where it can.
    using Work = std::function<void(Progress &progress)>;
    // The notice's words while it runs, from the count done.
    using Told = std::function<QString(int done)>;
    // On the window's thread, once the work is done: whether it was asked to stop.
    using Finished = std::function<void(bool stopped)>;

    FileWork(Work work, Told told, Notice &notice, Finished finished)
        : m_notice(notice)
        , m_told(std::move(told))
    {
        // The worker and the finish handler each hold the shared progress themselves, so the
        // thread never reaches through this object.
        auto progress = m_progress;
        m_thread = QThread::create([progress, work = std::move(work)] { work(*progress); });
        // The signal comes from another thread, so with this as the context the handler is queued
        // and runs on the window's thread.
        connect(m_thread, &QThread::finished, this, [this, progress, finished = std::move(finished)] {
            m_timer.stop();
            m_notice.withdraw(m_shown);
            finished(progress->stop); // may delete this, last
        });
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_shown = m_notice.show(Notice::Kind::Progress, m_told(m_progress->done)); });
        // The first progress notice comes after 100 ms, so work that ends sooner normally shows
        // none. The thread starts last, when its finish is already connected.
        m_timer.start(100);
        m_thread->start();
    }
    // Asks the work to stop and blocks until it returns; work that does not look at the flag holds
    // the caller up until it is done. The finish handler is disconnected first, so an owner being
    // destroyed is not called back. The thread may be deleted only after the wait, since a QThread
    // must not be destroyed while it runs.
    ~FileWork() override
    {
        m_progress->stop = true;
        disconnect(m_thread, nullptr, this, nullptr);
        m_thread->wait();
        delete m_thread;
    }
    void stop() { m_progress->stop = true; }

private:
    Notice &m_notice;
    Told m_told;
    std::shared_ptr<Progress> m_progress = std::make_shared<Progress>();
    QThread *m_thread = nullptr;
    QTimer m_timer;
    Notice::Shown m_shown;
};

// Defined here because destroying m_work needs the complete FileWork. Work still running is
// stopped and waited for, and its outcome is not told.
AnimationFiles::~AnimationFiles() = default;

// Stays true after stop() until the finish handler has run on the window's thread and given m_work
// up.
bool AnimationFiles::busy() const
{
    return m_work != nullptr;
}

// Only raises the flag and returns at once; the outcome is told later by the finish handler. Does
// nothing when no work runs.
void AnimationFiles::stop()
{
    if (m_work)
        m_work->stop();
}

// A chooser answers with an empty path when the user cancels, which the callers take as a quiet
// end.
void AnimationFiles::setFileChoosers(FilePicker::Chooser open, FilePicker::Chooser save)
{
    m_files.setChoosers(std::move(open), std::move(save));
}

void AnimationFiles::setPictureChooser(PictureChooser choose)
{
    m_choosePicture = std::move(choose);
}

// Tells success and failure alike, so a caller only has to decide what follows from the result.
bool AnimationFiles::writeOut(const QString &path, QByteArrayView bytes, const QString &failedAs, const QString &done)
{
    if (const auto problem = writeFileWhole(path, bytes)) {
        // One arg() call fills all three places at once, so a file name that itself contains "%3"
        // is left as it is.
        tell(Notice::Kind::Error,
             QStringLiteral("%1: %2: soubor nelze zapsat: %3")
                 .arg(failedAs, QFileInfo(path).fileName(), problem->reason()),
             problem->detail);
        return false;
    }
    tell(Notice::Kind::Result, done);
    return true;
}

bool AnimationFiles::save()
{
    return saveTo(m_files.save(&m_window, QStringLiteral("Uložit animaci")));
}

// Asks for a name while there is no text file to go back to: before the first save or open, and
// after a picture was opened.
bool AnimationFiles::saveAgain()
{
    return m_path.isEmpty() ? save() : saveTo(m_path);
}

// An empty path is a cancelled chooser and ends without a notice. The path is remembered and the
// strip settled only after the write succeeded, so after a failed save the frames still count as
// unsaved and the next saveAgain() goes where it would have gone before.
bool AnimationFiles::saveTo(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!writeOut(path, animationToText(m_document.animation().frames()).toUtf8(), QStringLiteral("Uložit animaci"),
                  QStringLiteral("Animace uložena do „%1“.").arg(QFileInfo(path).fileName())))
        return false;
    m_path = path;
    m_document.settle();
    return true;
}

// GIF and PNG exports share the remembered directory. It changes as soon as a path is chosen, even
// if the export then fails; a cancel leaves it alone.
QString AnimationFiles::askForPicture(const QString &caption, const QString &suffix)
{
    const QString path = m_choosePicture(&m_window, caption, m_pictureDirectory, suffix);
    if (!path.isEmpty())
        m_pictureDirectory = QFileInfo(path).absolutePath();
    return path;
}

void AnimationFiles::saveGif()
{
    const QString caption = QStringLiteral("Uložit jako GIF");
    // Checked before the chooser, so the user does not pick a file for an export that would be
    // refused.
    if (refusedWhileBusy(caption))
        return;
    const QString path = askForPicture(caption, QStringLiteral("gif"));
    if (path.isEmpty())
        return;
    const Frames frames = m_document.animation().frames(); // a copy: the strip may change meanwhile
    // For an empty strip the GIF maker is called only for its error text, and no thread is
    // started.
    if (frames.empty()) {
        tell(Notice::Kind::Error, caption + QStringLiteral(": ") + animationAsGif(frames).error);
        return;
    }
    exportPicture(
        caption, int(frames.size()), [frames](const GoOn &goOn) { return animationAsGif(frames, goOn); }, path,
        QStringLiteral("Animace uložena jako GIF do „%1“: %2.")
            .arg(QFileInfo(path).fileName(), czechCount(qint64(frames.size()), CzechNoun::Frame)));
}

// Exports the whole strip as one sheet or just the selected frame. The marker has to describe the
// same frames as the picture: for frames of 100, 200 and 50 ms the sheet carries all three times
// in strip order, while the second frame alone carries only 200.
void AnimationFiles::savePng(bool wholeStrip)
{
    const QString caption = wholeStrip ? QStringLiteral("Uložit pás jako PNG")
                                       : QStringLiteral("Uložit snímek jako PNG");
    if (refusedWhileBusy(caption))
        return;
    const QString path = askForPicture(caption, QStringLiteral("png"));
    if (path.isEmpty())
        return;
    const Animation &a = m_document.animation();
    // Marked as ours: it opens back as these frames and times.
    PictureMarker marker;
    marker.layout = wholeStrip ? PictureMarker::Layout::Sheet : PictureMarker::Layout::Frames;
    marker.pitch = wholeStrip ? sheetLayout(int(a.frames().size())).pitch : ledPitch;
    if (wholeStrip)
        for (const Frame &f : a.frames())
            marker.ms.push_back(f.ms);
    else
        marker.ms = {a.current().ms};
    const QString name = QFileInfo(path).fileName();
    // The selection counts from 0 and the notice from 1, so selected frame 0 is told as "Snímek
    // 1".
    const QString done = wholeStrip
                             ? QStringLiteral("Celý pás (%1) uložen jako PNG do „%2“.")
                                   .arg(czechCount(qint64(a.frames().size()), CzechNoun::Frame), name)
                             : QStringLiteral("Snímek %1 uložen jako PNG do „%2“.").arg(a.selected() + 1).arg(name);
    // Copied on the window's thread, so the worker does not read the document while it may be
    // edited. For a single frame the copy holds just that one, which is why front() below is the
    // selected frame.
    const Frames frames = wholeStrip ? a.frames() : Frames{a.current()};
    exportPicture(
        caption, int(frames.size()),
        [frames, marker, wholeStrip](const GoOn &) {
            return pictureAsPng(wholeStrip ? sheetPicture(frames) : framePicture(frames.front().columns), marker);
        },
        path, done);
}

bool AnimationFiles::refusedWhileBusy(const QString &caption)
{
    if (!m_work)
        return false;
    tell(Notice::Kind::Refusal, QStringLiteral("%1: ještě se pracuje s obrázkem (Esc to zastaví)").arg(caption));
    return true;
}

// Makes the picture and writes it to path on the worker's thread, then tells the outcome on the
// window's. The caller must have checked refusedWhileBusy() first: assigning m_work over running
// work would destroy that work, blocking the window until it ended and losing its outcome.
void AnimationFiles::exportPicture(const QString &caption, int frameCount,
                                   std::function<PictureBytes(const GoOn &)> make, const QString &path,
                                   const QString &done)
{
    struct Made {
        QString error;
        std::optional<FileProblem> problem;
    };
    // Shared by the worker, which fills it, and the finish handler, which reads it only after the
    // thread has ended, so it needs no lock.
    auto made = std::make_shared<Made>();
    m_work = std::make_unique<FileWork>(
        [made, make = std::move(make), path](FileWork::Progress &progress) {
            // The maker reports its count through this callback and learns from a false answer
            // that it should give up.
            PictureBytes picture = make([&progress](int framesDone) {
                progress.done = framesDone;
                return !progress.stop;
            });
            // An error, a stop among them, skips the write, so the chosen file is not touched.
            made->error = picture.error;
            if (picture.error.isEmpty())
                made->problem = writeFileWhole(path, picture.bytes);
        },
        [caption, frameCount](int framesDone) {
            return QStringLiteral("%1: %2 z %3… (Esc zastaví)")
                .arg(caption, czechNumber(framesDone), czechCount(frameCount, CzechNoun::Frame, CzechCase::Genitive));
        },
        m_notice,
        [this, made, caption, path, done](bool) {
            // Decided by what the worker recorded, not by the stop flag: a stop that comes once
            // the picture is made no longer prevents the file, and then the write's own outcome is
            // told.
            if (made->error == stoppedError)
                tell(Notice::Kind::Result, QStringLiteral("%1: zastaveno, soubor nevznikl").arg(caption)); // as asked
            else if (!made->error.isEmpty())
                tell(Notice::Kind::Error, caption + QStringLiteral(": ") + made->error);
            else if (made->problem)
                tell(Notice::Kind::Error,
                     QStringLiteral("%1: %2: soubor nelze zapsat: %3")
                         .arg(caption, QFileInfo(path).fileName(), made->problem->reason()),
                     made->problem->detail);
            else
                tell(Notice::Kind::Result, done);
            // This handler runs inside a slot of the very FileWork it gives up, so the object is
            // deleted later from the event loop and not here. Releasing it empties m_work at once,
            // which lets the next picture work start.
            m_work.release()->deleteLater();
        });
}

// True only when a text animation has been opened by the time it returns. A picture is handed to
// readPicture() and its outcome told later, so false can also mean that reading has just begun,
// besides a cancel, a refusal or a failure.
bool AnimationFiles::open()
{
    const QString caption = QStringLiteral("Otevřít animaci");
    if (refusedWhileBusy(caption))
        return false;
    const QString path = m_files.open(&m_window, caption);
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    const FileReading file = readRegularFile(path, animationFileMaxBytes);
    if (file.problem && file.problem->kind == FileProblem::Kind::TooLarge) {
        // Too large for a text file: perhaps a picture of ours, read off the window's thread.
        readPicture(path, {});
        return false;
    }
    if (file.problem) {
        tell(Notice::Kind::Error,
             QStringLiteral("Otevřít animaci: %1: soubor nelze přečíst: %2").arg(name, file.problem->reason()),
             file.problem->detail);
        return false;
    }
    // The content decides, not the suffix: a picture named .txt is still read as a picture.
    if (isImage(file.bytes)) {
        readPicture(path, file.bytes);
        return false;
    }
    const AnimationReading reading = readAnimation(QString::fromUtf8(file.bytes));
    if (!reading.frames) {
        tell(Notice::Kind::Error,
             QStringLiteral("Otevřít animaci: %1: %2 (animace zůstala, jak byla)").arg(name, reading.error));
        return false;
    }
    if (!m_document.replace(QStringLiteral("otevřít animaci"), *reading.frames)) {
        tell(Notice::Kind::Error,
             QStringLiteral("Otevřít animaci: %1: víc snímků než %2.").arg(name).arg(animationMaxFrames));
        return false;
    }
    // Only after replace() took the frames, since settle() records the document's current ones. A
    // failed open leaves both the path and the settled state as they were.
    m_path = path;
    m_document.settle();
    tell(Notice::Kind::Result, QStringLiteral("Otevřena animace „%1“: %2.")
                                   .arg(name, czechCount(qint64(reading.frames->size()), CzechNoun::Frame)));
    return true;
}

// Decodes a picture on the worker's thread and hands it to openPicture() on the window's. Empty
// bytes mean the file has not been read yet, and the worker then reads it from path under the
// larger limit for pictures. As with exportPicture(), no other work may be running.
void AnimationFiles::readPicture(const QString &path, QByteArray bytes)
{
    struct Read {
        ImageReading picture;
        std::optional<FileProblem> problem;
        bool tooLarge = false; // no picture, and too large for a text file
    };
    auto read = std::make_shared<Read>();
    const QString name = QFileInfo(path).fileName();
    m_work = std::make_unique<FileWork>(
        [read, path, bytes = std::move(bytes)](FileWork::Progress &progress) {
            QByteArray data = bytes;
            if (data.isEmpty()) {
                FileReading file = readRegularFile(path, ImageLimits{}.maxFileBytes);
                if (file.problem) {
                    read->tooLarge = file.problem->kind == FileProblem::Kind::TooLarge;
                    read->problem = file.problem;
                    return;
                }
                data = std::move(file.bytes);
            }
            // open() passes bytes on only when they are an image, so data that is none came here
            // as a file over the text limit, and is told as too large.
            if (!isImage(data)) {
                read->tooLarge = true;
                return;
            }
            // The last look at the flag: the decoding itself is not given it and runs to its end.
            if (!progress.stop)
                read->picture = readImageBytes(data);
        },
        [name](int) { return QStringLiteral("Otevřít animaci: %1: čtu obrázek… (Esc zastaví)").arg(name); }, m_notice,
        [this, read, path, name](bool stopped) {
            // A stop comes before every other outcome, so even a picture that was fully read is
            // dropped and the strip stays untouched.
            if (stopped)
                tell(Notice::Kind::Result,
                     QStringLiteral("Otevřít animaci: %1: zastaveno (animace zůstala, jak byla)").arg(name));
            else if (read->tooLarge)
                tell(Notice::Kind::Error,
                     QStringLiteral("Otevřít animaci: %1: soubor je na animaci příliš velký").arg(name));
            else if (read->problem)
                tell(Notice::Kind::Error,
                     QStringLiteral("Otevřít animaci: %1: soubor nelze přečíst: %2").arg(name, read->problem->reason()),
                     read->problem->detail);
            else
                openPicture(path, read->picture);
            m_work.release()->deleteLater();
        });
}

// Takes only pictures that carry this program's own frames. Frames without own mean a readable
// picture from elsewhere, which gets a pointer to the grid's menu; no frames at all mean the
// reading failed, and its error is told.
bool AnimationFiles::openPicture(const QString &path, const ImageReading &picture)
{
    const QString name = QFileInfo(path).fileName();
    if (!picture.own) {
        const QString why = picture.frames.empty()
                                ? picture.error
                                : QStringLiteral("obrázek neuložil tento program; jiné obrázky otevírá "
                                                 "„Otevřít obrázek…“ v nabídce mřížky");
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: %2 (animace zůstala, jak byla)").arg(name, why));
        return false;
    }
    if (!m_document.replace(QStringLiteral("otevřít animaci"), *picture.own))
        return false;
    // Not the file a save writes to: that is a text file.
    m_path.clear();
    // Opened frames can be had again from the picture, so they count as saved although m_path is
    // empty.
    m_document.settle();
    tell(Notice::Kind::Result, QStringLiteral("Otevřena animace „%1“: %2.")
                                   .arg(name, czechCount(qint64(picture.own->size()), CzechNoun::Frame)));
    return true;
}

void AnimationFiles::copyAsC()
{
    copy(animationAsCArray(m_document.animation().frames()), QStringLiteral("Kopírovat jako C"),
         QStringLiteral("Pole C je ve schránce."));
}

void AnimationFiles::copyForPicaxe()
{
    copy(animationAsPicaxe(m_document.animation().frames()), QStringLiteral("Kopírovat pro PICAXE"),
         QStringLiteral("Program pro PICAXE je ve schránce."));
}

// On an error the clipboard keeps what it held; it is overwritten only by a complete export.
void AnimationFiles::copy(const AnimationExport &out, const QString &failedAs, const QString &done)
{
    if (!out.error.isEmpty()) {
        tell(Notice::Kind::Error, failedAs + QStringLiteral(": ") + out.error);
        return;
    }
    QGuiApplication::clipboard()->setText(out.text);
    tell(Notice::Kind::Result, done);
}

} // namespace ledterm
