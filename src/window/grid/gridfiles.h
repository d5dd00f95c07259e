#pragma once

#include "pattern/frame.h"
#include "pattern/gridmodel.h"
#include "window/filepicker.h"

#include <QObject>

#include <functional>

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

    FilePicker &patterns() { return m_patterns; }
    FilePicker &images() { return m_images; }

    void savePattern();
    void openPattern();
    // The picture is read before the grid's turn, and the preview waits for the user outside
    // it; only "Použít" changes the grid, as one step.
    void openImage();

signals:
    // An animated picture was opened: its frames, each with its time, to become the
    // strip, whose first frame the grid shows.
    void framesImported(const Frames &frames);

private:
    QWidget *m_window;
    GridModel &m_model;
    Edit m_edit;
    Tell m_tell;
    FilePicker m_patterns;
    FilePicker m_images;
};

} // namespace ledterm
