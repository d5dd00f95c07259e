/*
 * Turns the state of an emulated LED driver into a picture, a spoken description and five lines of
 * register text. The constructor draws a fresh module, so there is content before the window is
 * first shown; each later showModule call replaces picture and texts whole, and no reference to
 * the module is kept. Showing and drawing are separate: showModule does not make the window
 * visible, and showBesideMain does not refresh what it displays.
 */
#include "window/virtual/modulewindow.h"

#include "module/wiredmatrix.h"
#include "pattern/ledpicture.h"
#include "window/secondwindow.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace ledterm {

ModuleWindow::ModuleWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_main(mainWindow)
    , m_leds(new QLabel(this))
    , m_registers(new QLabel(this))
{
    setObjectName(QStringLiteral("ModuleWindow"));
    setWindowTitle(QStringLiteral("Virtuální modul"));
    // The main window keeps the keyboard while the user sends.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_leds->setObjectName(QStringLiteral("ModuleLeds"));
    m_leds->setAccessibleName(QStringLiteral("Matice LED"));
    m_registers->setObjectName(QStringLiteral("ModuleRegisters"));
    m_registers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_leds, 0, Qt::AlignHCenter);
    layout->addWidget(m_registers);
    // Holds the window at the layout's size hint: the user cannot resize it, and it follows when
    // the register text gets wider or narrower.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showModule(ledemu::PicaxeSide{});
    // What the module shows stays in sight: no other second window goes over it.
    keepClear(this);
}

void ModuleWindow::showModule(const ledemu::PicaxeSide &module)
{
    const ledemu::Max7219 &d = module.driver();
    m_leds->setPixmap(QPixmap::fromImage(framePicture(ledemu::wiredMatrix(d, ModuleWay::Normal), pitch)));
    m_leds->setAccessibleDescription(litDescription(d));
    QStringList lines;
    // The scan limit counts from 0, so a limit of 3 reads as columns 1–4. Intensity n is shown as
    // (2n + 1)/32: 0 gives 1/32, 7 gives 15/32.
    lines << (d.inShutdown() ? QStringLiteral("vypnutí: ano (tma)") : QStringLiteral("vypnutí: ne"))
          << (d.inDisplayTest() ? QStringLiteral("test displeje: zap") : QStringLiteral("test displeje: vyp"))
          << QStringLiteral("počet sloupců: %1 (sloupce 1–%2)").arg(d.scanLimit()).arg(d.scanLimit() + 1)
          << QStringLiteral("jas: %1 (%2/32)").arg(d.intensity()).arg(2 * d.intensity() + 1)
          << (module.holdsAddress() ? QString::fromStdString(ledemu::waitingForData(module.heldAddress()))
                                    : QStringLiteral("čeká na adresu"));
    m_registers->setText(lines.join(u'\n'));
}

void ModuleWindow::showBesideMain()
{
    // Before the first show the layout may not have sized the window yet, so its size is settled
    // before it is placed.
    if (!isVisible())
        adjustSize();
    putBeside(this, m_main, Beside::Right);
    show();
}

// Reads the same wired matrix as the picture, so both tell the same LEDs. Columns 2 and 5 lit in
// row 3 give "Svítí 2 z 64 LED. řádek 3: sloupce 2, 5."
QString litDescription(const ledemu::Max7219 &driver)
{
    const Pattern shown = ledemu::wiredMatrix(driver, ModuleWay::Normal);
    int count = 0;
    QStringList rows;
    for (int r = 1; r <= 8; ++r) {
        QStringList columns;
        for (int c = 1; c <= 8; ++c) {
            if (ledemu::litAt(shown, c, r))
                columns << QString::number(c);
        }
        count += int(columns.size());
        // Dark rows are left out, to keep the spoken text short.
        if (!columns.isEmpty())
            rows << QStringLiteral("řádek %1: %2 %3")
                        .arg(r)
                        .arg(columns.size() == 1 ? QStringLiteral("sloupec") : QStringLiteral("sloupce"),
                             columns.join(QStringLiteral(", ")));
    }
    QString text = QStringLiteral("Svítí %1 z 64 LED").arg(count);
    if (driver.inShutdown())
        text += QStringLiteral(", displej je vypnutý");
    // With nothing lit there are no rows to join, and the text ends after the count.
    return rows.isEmpty() ? text + u'.' : text + QStringLiteral(". ") + rows.join(QStringLiteral("; ")) + u'.';
}

} // namespace ledterm
