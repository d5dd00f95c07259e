#pragma once

#include "module/picaxeside.h"

#include <QWidget>

class QLabel;

namespace ledterm {

// The virtual module's face: the 8x8 LEDs as the module lights them (dark in shutdown,
// columns beyond the scan limit dark), and its registers in the emulator's words. What the
// eyes see is the LEDs' accessible description too. Shown beside the main window without
// taking the keyboard from it; closing it leaves the module running.
class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModuleWindow(QWidget *mainWindow);

    void showModule(const ledemu::PicaxeSide &module);
    // Beside the main window the first time, where the user left it after; never active.
    void showBesideMain();

    // The LEDs' picture, for where it stands in the window.
    QLabel *leds() const { return m_leds; }
    static constexpr int pitch = 24;

private:
    QWidget *m_main;
    QLabel *m_leds;
    QLabel *m_registers;
};

// What a screen reader hears of the matrix: how many LEDs are lit and which, row by row.
QString litDescription(const ledemu::Max7219 &driver);

} // namespace ledterm
