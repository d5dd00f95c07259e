#pragma once

#include "pattern/frame.h"
#include "pattern/gridmodel.h"
#include "pattern/imageimport.h"
#include "window/filepicker.h"

#include <QObject>

#include <functional>
#include <vector>

class QThread;
class QWidget;

namespace ledterm {

// The grid's files: "Uložit obrazec…", "Otevřít obrazec…" and "Otevřít obrázek…" with its
// preview. Each file is chosen before the grid's turn is asked for: a dialog held open must
// not hold up the poll tick and the receive box.
class GridFiles : public QObject {
    Q_OBJECT
public:
    // Runs work at its turn, what it changes in the grid one step of the history.
    using Edit = std::function<void(const QString &label, std::function<void()> work)>;
    // Tells the user why a file could not be had.
    using Tell = std::function<void(const QString &message)>;

    GridFiles(QWidget *window, GridModel &model, Edit edit, Tell tell, QObject *parent = nullptr);
    // Says what is under way (busy), and takes it back once done (not busy).
    using BusyTell = std::function<void(const QString &text, bool busy)>;
    void setBusyTeller(BusyTell tell) { m_busy = std::move(tell); }
    // Says what was done ("Obrazec uložen do …").
    void setResultTeller(Tell tell) { m_told = std::move(tell); }
    // Waits for pictures still being read.
    ~GridFiles() override;

    FilePicker &patterns() { return m_patterns; }
    FilePicker &images() { return m_images; }

    void savePattern();
    void openPattern();
    // The picture is read on a thread of its own, so the window goes on answering while a
    // large one decodes ("čtu obrázek…" meanwhile), and before the grid's turn; the preview
    // waits for the user outside it; only "Použít" changes the grid, as one step.
    void openImage();
    // Pictures being read.
    int readingImages() const { return int(m_readers.size()); }
    // Esc while pictures are read: none of them shows, and that is said.
    bool stoppable() const { return !m_stops.empty(); }
    void stopReading();

signals:
    // An animated picture was opened: its frames, each with its time, to become the
    // strip, whose first frame the grid shows.
    void framesImported(const Frames &frames);

private:
    void showImage(ImageReading reading, const QString &name);

    QWidget *m_window;
    GridModel &m_model;
    Edit m_edit;
    Tell m_tell;
    BusyTell m_busy = [](const QString &, bool) {};
    Tell m_told = [](const QString &) {};
    FilePicker m_patterns;
    FilePicker m_images;
    std::vector<QThread *> m_readers;
    struct Stoppable {
        QThread *reader;
        QString name;
        QString busy;
    };
    std::vector<Stoppable> m_stops; // the readers whose picture is still wanted
};

} // namespace ledterm
