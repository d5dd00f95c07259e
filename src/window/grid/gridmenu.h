#pragma once

#include "pattern/frame.h"
#include "pattern/orientation.h"
#include "pattern/patternops.h"
#include "show/devicesession.h"
#include "window/filepicker.h"
#include "window/notice.h"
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

class BrightnessMenu;
class CellTints;
class CodeMenu;
class GridClipboard;
class GridDrawing;
class GridFiles;
class GridHistory;
class OrientationWizard;
class PaceMenu;
class PortSession;
class SendProgress;

// The grid's actions that others take by type, never by name.
struct GridActions {
    QAction *sendPattern = nullptr;    // "Odeslat obrazec do displeje", F5
    QAction *prepareDisplay = nullptr; // "Připravit displej", F6
    QAction *stopSending = nullptr;    // "Zastavit odesílání", Esc on the cells
    QAction *liveSending = nullptr;    // "Odesílat změny hned", F7, checkable
};

// The pattern grid's tools: the context menu on its cells and numbers, the same actions as
// shortcuts anywhere in the window, drawing by dragging, and sending as the pattern changes.
// Everything that sends or changes the grid runs through the window's gate.
class GridMenu : public QObject {
    Q_OBJECT
public:
    struct Uses {
        // Where its refusals, errors and results are told.
        Notice &notice;
        GridModel &model;
        const GridControls &controls;
        // Its tools send through the session's commands, on its tools' lane, turned as the
        // session's orientation says; live sending is the session's live lane.
        DeviceSession &session;
        const PortSession &port;
        // Its edits, the grid's steps.
        QUndoGroup &undo;
        // "Tempo odesílání", shown as its submenu.
        PaceMenu &pace;
    };
    // The actions go on window, so that their shortcuts work anywhere in it.
    GridMenu(QWidget *window, const Uses &uses);
    ~GridMenu() override;

    // Asks for a file to open or to save; an empty string when the user cancels. The
    // platform's file dialog unless set otherwise.
    using FileChooser = FilePicker::Chooser;
    void setFileChoosers(FileChooser open, FileChooser save);
    // Where "Otevřít obrázek…" asks for its file; the platform's file dialog unless set.
    void setImageChooser(FileChooser open);

    QMenu *menu() const { return m_menu; }
    const GridActions &actions() const { return m_actions; }
    // Runs work as one step of the grid's own history, called label.
    void editStep(const QString &label, const std::function<void()> &work);
    // Where a step was made (an animation frame, or -1 for the grid alone), and how to go
    // back there before it is undone.
    void setStepPlace(std::function<int()> where, std::function<void(int)> goTo);
    // Cells shown faintly behind the grid's own: the animation's previous frame.
    void showPreviousFrame(const Pattern &cells);
    GridHistory &history() { return *m_history; }
    GridDrawing &drawing() { return *m_drawing; }
    // The colours behind the cells: a shape being drawn, the animation's previous frame.
    CellTints &tints() { return *m_tints; }
    // "Kopírovat jako" and "Uložit obrazec jako" for the boards' code.
    CodeMenu &code() { return *m_code; }
    // The wizard of "Natočení modulu…", made on first use.
    OrientationWizard *orientationWizard();
    // How far what the tools queued has gone, shown over the grid.
    SendProgress &progress() { return *m_progress; }
    // A device that came back: prepared, then sent the grid's pattern through the session's
    // restore, told as F6 then F5 tell it (the way in the session log, a display left off).
    void restoreDisplay();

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
    // A pattern from the grid goes: the way it is turned, and a warning when it will not light.
    void tellPatternGoes();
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
    GridActions m_actions;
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
    PaceMenu &m_pace;
    QAction *m_orientationAction = nullptr;
    OrientationWizard *m_wizard = nullptr;
};

} // namespace ledterm
