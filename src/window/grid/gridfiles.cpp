/*
 * Saves, loads and imports the grid's files through dialogs and callbacks. A pattern file is read
 * or written inside the work given to the edit callback, while a picture is decoded on its own
 * thread first and reaches the grid only once its preview is applied. One list holds the threads
 * whose finished handler has not run, the other those whose picture is still wanted. Stopping
 * empties the second list and leaves the first to run out.
 */
#include "window/grid/gridfiles.h"

#include "window/grid/imagepreview.h"
#include "window/secondwindow.h"

#include "pattern/imageimport.h"
#include "pattern/patternfile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <memory>
#include <utility>

namespace ledterm {
namespace {

// A file error's message with the system's own words under it.
QString withDetail(const QString &message, const QString &detail)
{
    // An empty detail adds no brackets; otherwise "A" with detail "b" gives "A", a line break and
    // "(b)".
    return detail.isEmpty() ? message : message + QStringLiteral("\n(") + detail + u')';
}

QString imageFilter()
{
    QStringList patterns;
    // The list follows the image plugins Qt finds at run time: png and jpg give "*.png *.jpg".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Obrázky (%1);;Všechny soubory (*)").arg(patterns.join(u' '));
}

} // namespace

GridFiles::GridFiles(QWidget *window, GridModel &model, Edit edit, Tell tell, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_model(model)
    , m_edit(std::move(edit))
    , m_tell(std::move(tell))
    , m_patterns(QStringLiteral("Obrazce (*.txt);;Všechny soubory (*)"))
    , m_images(imageFilter)
{
}

void GridFiles::savePattern()
{
    const QString path = m_patterns.save(m_window, QStringLiteral("Uložit obrazec"));
    if (path.isEmpty())
        return;
    // The pattern is taken from the model when the work runs, not when the path was chosen. The
    // path is captured by value because the work may run after this method has returned.
    m_edit(QStringLiteral("Uložit obrazec…"), [this, path] {
        if (const auto problem = savePatternFile(path, m_model.pattern()))
            m_tell(withDetail(QStringLiteral("Uložit obrazec: %1: soubor nelze zapsat: %2")
                                  .arg(QFileInfo(path).fileName(), problem->reason()),
                              problem->detail));
        else
            m_told(QStringLiteral("Obrazec uložen do „%1“.").arg(QFileInfo(path).fileName()));
    });
}

void GridFiles::openPattern()
{
    const QString path = m_patterns.open(m_window, QStringLiteral("Otevřít obrazec"));
    if (path.isEmpty())
        return;
    // The file is read within the work, and a failed reading leaves the model as it was.
    m_edit(QStringLiteral("Otevřít obrazec…"), [this, path] {
        const PatternReading reading = loadPatternFile(path);
        if (reading.pattern)
            m_model.setPattern(*reading.pattern, GridChange::Tool);
        else
            m_tell(withDetail(QStringLiteral("Otevřít obrazec: %1: %2").arg(QFileInfo(path).fileName(), reading.error),
                              reading.detail));
    });
}

void GridFiles::openImage()
{
    const QString path = m_images.open(m_window, QStringLiteral("Otevřít obrázek"));
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    const QString busy = QStringLiteral("Otevřít obrázek: %1: čtu obrázek… (Esc zastaví)").arg(name);
    m_busy(busy, true);
    // Shared by the thread, which fills it, and the finished handler, which takes it, so it lives
    // until both are done.
    auto reading = std::make_shared<ImageReading>();
    QThread *reader = QThread::create([path, reading] { *reading = readImage(path); });
    m_readers.push_back(reader);
    m_stops.push_back({reader, name, busy});
    // With this as context the handler runs in this object's thread, so both lists are changed
    // from there and need no lock.
    connect(reader, &QThread::finished, this, [this, reader, reading, name, busy] {
        // Off the list before its deletion, since the destructor deletes whatever is still listed.
        std::erase(m_readers, reader);
        reader->deleteLater();
        // Stopped: said so then, and the picture goes unseen.
        if (std::erase_if(m_stops, [reader](const Stoppable &s) { return s.reader == reader; }) == 0)
            return;
        m_busy(busy, false);
        showImage(std::move(*reading), name);
    });
    // Started after the connection, so that even a very short reading is noticed.
    reader->start();
}

void GridFiles::stopReading()
{
    // A decoder cannot be stopped midway: what it reads is dropped when it is done.
    for (const Stoppable &s : std::exchange(m_stops, {})) {
        // The same text that was announced as busy is taken back. The thread stays in m_readers
        // and still counts in readingImages().
        m_busy(s.busy, false);
        m_told(QStringLiteral("Otevřít obrázek: %1: zastaveno").arg(s.name));
    }
}

void GridFiles::showImage(ImageReading reading, const QString &name)
{
    if (reading.frames.empty()) {
        m_tell(QStringLiteral("Otevřít obrázek: %1: %2").arg(name, reading.error));
        return;
    }
    auto *preview = new ImagePreview(std::move(reading), name, m_window);
    // A single frame goes through the edit callback; two or more are handed on by the signal, and
    // the grid is not set here.
    connect(preview, &ImagePreview::applied, this, [this](const Pattern &first, const Frames &frames) {
        // Frames are one edit of the strip, whose first frame the grid then shows: one step.
        if (frames.size() > 1)
            emit framesImported(frames);
        else
            m_edit(QStringLiteral("Otevřít obrázek"), [this, first] { m_model.setPattern(first, GridChange::Tool); });
    });
    showBeside(preview, m_window, Beside::Right);
}

GridFiles::~GridFiles()
{
    // A thread must not outlive its object; a picture is read within a second or so.
    for (QThread *reader : m_readers) {
        // Disconnected first, so no handler runs on an object being destroyed; waited for next,
        // since deleting a running QThread ends the program.
        disconnect(reader, nullptr, this, nullptr);
        reader->wait();
        delete reader;
    }
}

} // namespace ledterm
