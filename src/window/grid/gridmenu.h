#pragma once

#include "pattern/frame.h"
#include "pattern/orientation.h"
#include "pattern/patternops.h"
#include "show/devicesession.h"
#include "window/filepicker.h"
#include "window/notice.h"
#include "window/grid/levelandpace.h"
#include "window/patterngrid.h"
#include "window/gridcontrols.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QUndoGroup;
class QWidget;

namespace ledterm {

class CellTints;
class CodeMenu;
class GridClipboard;
class GridDrawing;
class GridFiles;
class GridHistory;
class OrientationWizard;
class PortSession;
class SendProgress;

// The pattern grid's tools: the context menu on its cells and numbers, the same actions as
// shortcuts anywhere in the window, drawing by dragging, and sending as the pattern changes.
// Everything that sends or changes the grid runs through the window's gate.
class GridMenu : public QObject {
    Q_OBJECT
public:
    // The actions go on window, so that their shortcuts work anywhere in it.
    // Its edits go on undo; what it sends goes through orientation.
    // Its refusals and errors are told by notice. Its tools send through the session's
    // commands, on its tools' lane; live sending is the session's live lane.
    GridMenu(QWidget *window, Notice &notice, GridModel &model, const GridControls &controls, DeviceSession &session,
             const PortSession &port, QUndoGroup &undo);
    ~GridMenu() override;

    // Asks for a file to open or to save; an empty string when the user cancels. The
    // platform's file dialog unless set otherwise.
    using FileChooser = FilePicker::Chooser;
    void setFileChoosers(FileChooser open, FileChooser save);
    // Asks for a pace of one's own ("Jiné…"), in ms; nothing when the user cancels.
    using PaceChooser = LevelAndPace::PaceChooser;
    void setPaceChooser(PaceChooser chooser);

    // Where "Otevřít obrázek…" asks for its file; the platform's file dialog unless set.
    void setImageChooser(FileChooser open);

    QMenu *menu() const { return m_menu; }
    GridHistory &history() { return *m_history; }
    GridDrawing &drawing() { return *m_drawing; }
    // The colours behind the cells: a shape being drawn, the animation's previous frame.
    CellTints &tints() { return *m_tints; }
    LiveSender &live() { return m_session.live(); }
    // "Kopírovat jako" and "Uložit obrazec jako" for the boards' code.
    CodeMenu &code() { return *m_code; }
    // The wizard of "Natočení modulu…", made on first use.
    OrientationWizard *orientationWizard();
    // How far what the tools queued has gone, shown over the grid.
    SendProgress &progress() { return *m_progress; }

signals:
    // A pattern from the grid starts on its way to the module wired that way; live
    // sending, when it is switched on.
    void sendingWith(ModuleWay way);
    // An animated picture was opened: its frames, each with its time, to become the
    // strip, whose first frame the grid shows.
    void framesImported(const Frames &frames);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut,
                       std::function<void()> work);
    void buildMenu();
    void buildDrawMenu();
    // Said when what is about to go will not light: the device is (or may be) in shutdown.
    void warnIfDisplayOff();
    void showHeld(std::optional<quint8> address);
    void transform(Pattern (*op)(const Pattern &));
    void showError(const QString &message);
    void submit(const QString &label, std::function<void()> work);
    void buildHistoryAndPictureActions();
    void showOrientation(ModuleWay way);

    QWidget *m_window;
    Notice &m_notice;
    GridModel &m_model;
    GridControls m_controls;
    DeviceSession &m_session;
    HandlerGate &m_gate;
    const PortSession &m_port;
    OrientationSetting &m_orientation;
    const DeviceShadow &m_shadow;
    SendProgress *m_progress = nullptr;
    QAction *m_stop = nullptr;
    bool m_liveWarned = false; // live sending said the display is off since the port opened
    Notice::Shown m_heldShown; // the notice that a write waits for its data byte
    Notice::Shown m_busyShown; // the notice that a picture is being read
    QMenu *m_menu = nullptr;
    GridHistory *m_history = nullptr;
    std::unique_ptr<CellTints> m_tints;
    GridDrawing *m_drawing = nullptr;
    GridFiles *m_files = nullptr;
    std::unique_ptr<GridClipboard> m_clipboard;
    std::unique_ptr<CodeMenu> m_code;
    LevelAndPace *m_levelAndPace = nullptr;
    QAction *m_orientationAction = nullptr;
    OrientationWizard *m_wizard = nullptr;
};

} // namespace ledterm
