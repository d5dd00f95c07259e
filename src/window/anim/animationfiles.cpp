#include "window/anim/animationfiles.h"

#include "window/textfiledialog.h"

#include "words/czechcount.h"
#include "files/saferead.h"
#include "files/safewrite.h"
#include "pattern/animationexport.h"
#include "pattern/animationfile.h"
#include "pattern/imageimport.h"
#include "pattern/ledpicture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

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
    const QString path = askForPicture(caption, QStringLiteral("gif"));
    if (path.isEmpty())
        return;
    const Frames &frames = m_document.animation().frames();
    const PictureBytes gif = animationAsGif(frames);
    if (!gif.error.isEmpty()) {
        tell(Notice::Kind::Error, caption + QStringLiteral(": ") + gif.error);
        return;
    }
    writeOut(path, gif.bytes, caption,
             QStringLiteral("Animace uložena jako GIF do „%1“: %2.").arg(QFileInfo(path).fileName(), czechCount(qint64(frames.size()), CzechNoun::Frame)));
}

void AnimationFiles::savePng(bool wholeStrip)
{
    const QString caption = wholeStrip ? QStringLiteral("Uložit pás jako PNG") : QStringLiteral("Uložit snímek jako PNG");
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
    const PictureBytes png = pictureAsPng(wholeStrip ? sheetPicture(a.frames()) : framePicture(a.current().columns), marker);
    if (!png.error.isEmpty()) {
        tell(Notice::Kind::Error, caption + QStringLiteral(": ") + png.error);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    writeOut(path, png.bytes, caption,
             wholeStrip ? QStringLiteral("Celý pás (%1) uložen jako PNG do „%2“.").arg(czechCount(qint64(a.frames().size()), CzechNoun::Frame), name)
                        : QStringLiteral("Snímek %1 uložen jako PNG do „%2“.").arg(a.selected() + 1).arg(name));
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
