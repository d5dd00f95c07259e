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
const QString fileFilter = QStringLiteral("Animace (*.txt);;Animace uložené jako obrázek (*.gif *.png);;Všechny soubory (*)");

} // namespace

AnimationFiles::AnimationFiles(AnimationDocument &document, QWidget &window, Notice &notice)
    : m_document(document)
    , m_window(window)
    , m_notice(notice)
    , m_files(fileFilter)
    , m_choosePicture([](QWidget *parent, const QString &caption, const QString &directory, const QString &suffix) {
        const QString filter = QStringLiteral("Obrázek %1 (*.%2);;Všechny soubory (*)").arg(suffix.toUpper(), suffix);
        return askForTextFileToSave(parent, caption, directory, filter, suffix);
    })
    , m_code(
          &window, CodeMenu::Words{QStringLiteral("animace"), QStringLiteral("animaci"), QStringLiteral("Animace uložena")},
          [this](const CodeFormat &format) { return framesAsCode(format, m_document.animation().frames(), m_way()); },
          [this](const CodeMenu::Outcome &outcome) {
              tell(outcome.ok ? Notice::Kind::Result : Notice::Kind::Error, outcome.text, outcome.detail);
          })
{
}

// One picture export off the window's thread: made (counting frames), then written; the
// progress shown every tenth of a second; told on the window's thread once done.
class PictureExport : public QObject {
public:
    using Make = std::function<PictureBytes(const GoOn &goOn)>;
    using Told = std::function<void(Notice::Kind kind, const QString &text, const QString &detail)>;

    PictureExport(const QString &caption, int frameCount, Make make, const QString &path, const QString &done, Notice &notice, Told told,
                  std::function<void()> finished)
        : m_caption(caption)
        , m_frameCount(frameCount)
        , m_notice(notice)
    {
        auto state = m_state;
        m_thread = QThread::create([state, make = std::move(make), path] {
            state->picture = make([state](int done) {
                state->done = done;
                return !state->stop;
            });
            if (state->picture.error.isEmpty())
                state->problem = writeFileWhole(path, state->picture.bytes);
            state->picture.bytes.clear();
        });
        connect(m_thread, &QThread::finished, this, [this, state, path, done, told = std::move(told), finished = std::move(finished)] {
            m_timer.stop();
            m_notice.withdraw(m_progress);
            if (!state->picture.error.isEmpty())
                told(Notice::Kind::Error,
                     state->picture.error == stoppedError
                         ? QStringLiteral("%1: zastaveno, soubor nevznikl").arg(m_caption)
                         : m_caption + QStringLiteral(": ") + state->picture.error,
                     {});
            else if (state->problem)
                told(Notice::Kind::Error,
                     QStringLiteral("%1: %2: soubor nelze zapsat: %3").arg(m_caption, QFileInfo(path).fileName(), state->problem->reason()),
                     state->problem->detail);
            else
                told(Notice::Kind::Result, done, {});
            finished(); // deletes this, last
        });
        connect(&m_timer, &QTimer::timeout, this, &PictureExport::showProgress);
        m_timer.start(100);
        m_thread->start();
    }
    ~PictureExport() override
    {
        m_state->stop = true;
        disconnect(m_thread, nullptr, this, nullptr);
        m_thread->wait();
        delete m_thread;
    }
    void stop() { m_state->stop = true; }

private:
    void showProgress()
    {
        const QString text = QStringLiteral("%1: %2 z %3… (Esc zastaví)")
                                 .arg(m_caption, czechNumber(m_state->done.load()),
                                      czechCount(m_frameCount, CzechNoun::Frame, CzechCase::Genitive));
        m_progress = m_notice.show(Notice::Kind::Progress, text);
    }

    struct State {
        std::atomic<int> done{0};
        std::atomic<bool> stop{false};
        PictureBytes picture;
        std::optional<FileProblem> problem;
    };
    QString m_caption;
    int m_frameCount;
    Notice &m_notice;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    QThread *m_thread = nullptr;
    QTimer m_timer;
    Notice::Shown m_progress;
};

AnimationFiles::~AnimationFiles() = default;

bool AnimationFiles::exporting() const
{
    return m_export != nullptr;
}

void AnimationFiles::stopExport()
{
    if (m_export)
        m_export->stop();
}

void AnimationFiles::setFileChoosers(FilePicker::Chooser open, FilePicker::Chooser save)
{
    m_files.setChoosers(std::move(open), std::move(save));
}

void AnimationFiles::setPictureChooser(PictureChooser choose)
{
    m_choosePicture = std::move(choose);
}

bool AnimationFiles::writeOut(const QString &path, QByteArrayView bytes, const QString &failedAs, const QString &done)
{
    if (const auto problem = writeFileWhole(path, bytes)) {
        tell(Notice::Kind::Error, QStringLiteral("%1: %2: soubor nelze zapsat: %3").arg(failedAs, QFileInfo(path).fileName(), problem->reason()),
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

bool AnimationFiles::saveAgain()
{
    return m_path.isEmpty() ? save() : saveTo(m_path);
}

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
    if (refusedWhileExporting(caption))
        return;
    const QString path = askForPicture(caption, QStringLiteral("gif"));
    if (path.isEmpty())
        return;
    const Frames frames = m_document.animation().frames(); // a copy: the strip may change meanwhile
    if (frames.empty()) {
        tell(Notice::Kind::Error, caption + QStringLiteral(": ") + animationAsGif(frames).error);
        return;
    }
    exportPicture(caption, int(frames.size()), [frames](const GoOn &goOn) { return animationAsGif(frames, goOn); }, path,
                  QStringLiteral("Animace uložena jako GIF do „%1“: %2.").arg(QFileInfo(path).fileName(), czechCount(qint64(frames.size()), CzechNoun::Frame)));
}

void AnimationFiles::savePng(bool wholeStrip)
{
    const QString caption = wholeStrip ? QStringLiteral("Uložit pás jako PNG") : QStringLiteral("Uložit snímek jako PNG");
    if (refusedWhileExporting(caption))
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
    const QString done = wholeStrip ? QStringLiteral("Celý pás (%1) uložen jako PNG do „%2“.").arg(czechCount(qint64(a.frames().size()), CzechNoun::Frame), name)
                                    : QStringLiteral("Snímek %1 uložen jako PNG do „%2“.").arg(a.selected() + 1).arg(name);
    const Frames frames = wholeStrip ? a.frames() : Frames{a.current()};
    exportPicture(caption, int(frames.size()),
                  [frames, marker, wholeStrip](const GoOn &) {
                      return pictureAsPng(wholeStrip ? sheetPicture(frames) : framePicture(frames.front().columns), marker);
                  },
                  path, done);
}

bool AnimationFiles::refusedWhileExporting(const QString &caption)
{
    if (!m_export)
        return false;
    tell(Notice::Kind::Refusal, QStringLiteral("%1: ještě se ukládá obrázek (Esc ho zastaví)").arg(caption));
    return true;
}

void AnimationFiles::exportPicture(const QString &caption, int frameCount, std::function<PictureBytes(const GoOn &)> make,
                                   const QString &path, const QString &done)
{
    m_export = std::make_unique<PictureExport>(
        caption, frameCount, std::move(make), path, done, m_notice,
        [this](Notice::Kind kind, const QString &text, const QString &detail) { tell(kind, text, detail); },
        [this] { m_export.release()->deleteLater(); });
}

bool AnimationFiles::open()
{
    const QString path = m_files.open(&m_window, QStringLiteral("Otevřít animaci"));
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    const FileReading file = readRegularFile(path, std::max(animationFileMaxBytes, ImageLimits{}.maxFileBytes));
    if (file.problem) {
        const QString why = file.problem->kind == FileProblem::Kind::TooLarge ? QStringLiteral("soubor je na animaci příliš velký")
                                                                              : QStringLiteral("soubor nelze přečíst: ") + file.problem->reason();
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: %2").arg(name, why), file.problem->detail);
        return false;
    }
    if (isImage(file.bytes))
        return openPicture(path, file.bytes);
    if (file.bytes.size() > animationFileMaxBytes) {
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: soubor je na animaci příliš velký").arg(name));
        return false;
    }
    const AnimationReading reading = readAnimation(QString::fromUtf8(file.bytes));
    if (!reading.frames) {
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: %2 (animace zůstala, jak byla)").arg(name, reading.error));
        return false;
    }
    if (!m_document.replace(QStringLiteral("otevřít animaci"), *reading.frames)) {
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: víc snímků než %2.").arg(name).arg(animationMaxFrames));
        return false;
    }
    m_path = path;
    m_document.settle();
    tell(Notice::Kind::Result, QStringLiteral("Otevřena animace „%1“: %2.").arg(name, czechCount(qint64(reading.frames->size()), CzechNoun::Frame)));
    return true;
}

bool AnimationFiles::openPicture(const QString &path, const QByteArray &bytes)
{
    const QString name = QFileInfo(path).fileName();
    const ImageReading picture = readImageBytes(bytes);
    if (!picture.own) {
        const QString why = picture.frames.empty() ? picture.error
                                                   : QStringLiteral("obrázek neuložil tento program; jiné obrázky otevírá "
                                                                    "„Otevřít obrázek…“ v nabídce mřížky");
        tell(Notice::Kind::Error, QStringLiteral("Otevřít animaci: %1: %2 (animace zůstala, jak byla)").arg(name, why));
        return false;
    }
    if (!m_document.replace(QStringLiteral("otevřít animaci"), *picture.own))
        return false;
    // Not the file a save writes to: that is a text file.
    m_path.clear();
    m_document.settle();
    tell(Notice::Kind::Result, QStringLiteral("Otevřena animace „%1“: %2.").arg(name, czechCount(qint64(picture.own->size()), CzechNoun::Frame)));
    return true;
}

void AnimationFiles::copyAsC()
{
    copy(animationAsCArray(m_document.animation().frames()), QStringLiteral("Kopírovat jako C"), QStringLiteral("Pole C je ve schránce."));
}

void AnimationFiles::copyForPicaxe()
{
    copy(animationAsPicaxe(m_document.animation().frames()), QStringLiteral("Kopírovat pro PICAXE"),
         QStringLiteral("Program pro PICAXE je ve schránce."));
}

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
