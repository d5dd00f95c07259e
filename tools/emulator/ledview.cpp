/*
 * Paints the emulator's state in one pass: the settings line on top, the numbered 8x8 dots on the
 * left and the register text on the right. paintEvent reads the driver, the gate and the pairing
 * anew each time, so whoever changes them has only to call update(). The dots go through the
 * module's wiring, whereas the D1 to D8 lines show the registers as written, so the two can differ
 * for a turned module.
 */
#include "ledview.h"

#include "module/wiredmatrix.h"

#include "words/czechnumber.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace ledemu {

// side and gate are kept as references, so both must outlive the widget; the settings line is
// copied.
LedView::LedView(const PicaxeSide &side, const BusyGate &gate, ledterm::ModuleWay way, const QString &settingsLine,
                 QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_gate(gate)
    , m_way(way)
    , m_settingsLine(settingsLine)
{
    setWindowTitle(QStringLiteral("Emulátor LED matice"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(24, 24, 24));
    p.setColor(QPalette::WindowText, QColor(220, 220, 220));
    setPalette(p);
}

void LedView::paintEvent(QPaintEvent *)
{
    const Max7219 &d = m_side.driver();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int cell = 32;
    const QPoint origin(28, 56);
    QFont small = font();
    small.setPointSizeF(9);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(12, 8, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Do pole nastavení: ") + m_settingsLine);
    for (int i = 1; i <= 8; ++i) {
        painter.drawText(QRect(origin.x() + (i - 1) * cell, origin.y() - 22, cell, 18), Qt::AlignCenter,
                         QString::number(i));
        painter.drawText(QRect(origin.x() - 24, origin.y() + (i - 1) * cell, 20, cell), Qt::AlignCenter,
                         QString::number(i));
    }

    // Even at the lowest duty (1/32) a lit LED stands out clearly from a dark one, as it
    // does on the bench; higher intensities add toward full red.
    const double level = 0.78 + 0.22 * std::sqrt((d.brightness() - 1.0 / 32) / (30.0 / 32));
    const QColor dark(58, 12, 12);
    // At a brightness of 1/32 the root is 0 and level is 0.78, so red is about 199; at 31/32 the
    // root is 1 and red is full. The root makes the first steps up larger than the last ones.
    const QColor lit(int(255 * level), int(40 * level), int(30 * level));
    const ledterm::Pattern matrix = wiredMatrix(d, m_way);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(origin, QSize(8 * cell, 8 * cell)), Qt::black);
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 8; ++r) {
            painter.setBrush(litAt(matrix, c, r) ? lit : dark);
            // Each dot is inset by 4 in its 32-pixel cell: column 3, row 4 starts at x = 28 + 64 +
            // 4 = 96, y = 56 + 96 + 4 = 156.
            painter.drawEllipse(
                QRectF(origin.x() + (c - 1) * cell + 4, origin.y() + (r - 1) * cell + 4, cell - 8, cell - 8));
        }
    }

    painter.setPen(palette().color(QPalette::WindowText));
    QStringList lines;
    // The scan limit is one less than the number of columns driven, so 7 reads as columns 1–8;
    // intensity 15 reads as 31/32.
    lines << (d.inShutdown() ? QStringLiteral("vypnutí: ano (tma)") : QStringLiteral("vypnutí: ne"))
          << (d.inDisplayTest() ? QStringLiteral("test displeje: zap") : QStringLiteral("test displeje: vyp"))
          << QStringLiteral("počet sloupců: %1 (sloupce 1–%2)").arg(d.scanLimit()).arg(d.scanLimit() + 1)
          << QStringLiteral("jas: %1 (%2/32)").arg(d.intensity()).arg(2 * d.intensity() + 1)
          << QStringLiteral("dekódování: 0x%1").arg(d.decodeMode(), 2, 16, QLatin1Char('0')) << QString();
    for (int c = 1; c <= 8; ++c)
        lines << QStringLiteral("D%1 = %2  %3").arg(c).arg(d.digit(c), 3).arg(d.digit(c), 8, 2, QLatin1Char('0'));
    lines << QString();
    if (m_way != ledterm::ModuleWay::Normal)
        lines << QStringLiteral("modul zapojen: %1").arg(ledterm::moduleWayName(m_way));
    if (m_gate.active())
        lines << QStringLiteral("ztracené bajty: %1 (mezera pod %2 ms)")
                     .arg(m_gate.lost())
                     .arg(ledterm::czechNumber(m_gate.minGapMs()));
    lines << (m_side.holdsAddress() ? QString::fromStdString(waitingForData(m_side.heldAddress()))
                                    : QStringLiteral("čeká na adresu"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(9);
    painter.setFont(mono);
    const int x = origin.x() + 8 * cell + 24;
    // A line longer than the room beside the matrix goes on under itself, cut at a space
    // ("čeká na data k adrese 1" / "(sloupec 1)"), rather than past the window's edge.
    const QFontMetrics metrics(mono);
    // At a width of 600, x is 308 and 284 pixels remain. The sample is as wide as a D line gets,
    // so a narrow window does not break those lines.
    const int room = std::max(width() - x - 8, metrics.horizontalAdvance(QStringLiteral("D8 = 255  11111111")));
    QStringList shown;
    for (QString line : lines) {
        while (metrics.horizontalAdvance(line) > room) {
            qsizetype cut = line.lastIndexOf(u' ');
            while (cut > 0 && metrics.horizontalAdvance(line.left(cut)) > room)
                cut = line.lastIndexOf(u' ', cut - 1);
            if (cut <= 0)
                break;
            shown << line.left(cut);
            line = QStringLiteral("  ") + line.mid(cut + 1);
        }
        shown << line;
    }
    // The point is the text's baseline. Unwrapped there are at most 18 lines, the last at 56 + 12
    // + 17 * 16 = 340, within the hinted height of 380.
    for (int i = 0; i < shown.size(); ++i)
        painter.drawText(QPoint(x, origin.y() + 12 + i * 16), shown[i]);
}

} // namespace ledemu
