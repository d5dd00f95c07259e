#include "window/anim/framestrip.h"

#include <QPainter>
#include <QStyle>

namespace ledterm {
namespace {

constexpr int ledScale = 6;

} // namespace

FrameStrip::FrameStrip(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("frameStrip"));
    setAccessibleName(QStringLiteral("Snímky"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(ledterm::gridSize * ledScale, ledterm::gridSize * ledScale));
    // Room for the widest caption.
    const QSize cell(std::max(ledterm::gridSize * ledScale, fontMetrics().horizontalAdvance(QStringLiteral("60000 ms"))) + 8,
                     ledterm::gridSize * ledScale + fontMetrics().height() + 10);
    setGridSize(cell);
    const int height = cell.height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth() + 4;
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The keyboard moves through the strip too.
    connect(this, &QListWidget::currentRowChanged, this, [this](int index) {
        if (index >= 0)
            emit frameClicked(index);
    });
}

QPixmap FrameStrip::picture(const Pattern &columns, int scale)
{
    QPixmap pixmap(ledterm::gridSize * scale, ledterm::gridSize * scale);
    pixmap.fill(QColor(24, 24, 24));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int c = 0; c < ledterm::gridSize; ++c) {
        for (int r = 0; r < ledterm::gridSize; ++r) {
            const bool lit = columns[size_t(c)] & (1u << r);
            painter.setBrush(lit ? QColor(255, 40, 30) : QColor(70, 30, 30));
            painter.drawEllipse(QRectF(c * scale + 0.5, r * scale + 0.5, scale - 1.0, scale - 1.0));
        }
    }
    return pixmap;
}

QString FrameStrip::caption(int index) const
{
    return QStringLiteral("%1 ms").arg(m_ms[size_t(index)]);
}

void FrameStrip::showAnimation(const Animation &animation)
{
    const QSignalBlocker quiet(this);
    const Frames &frames = animation.frames();
    m_ms.clear();
    for (const Frame &f : frames)
        m_ms.push_back(f.ms);
    while (count() > int(frames.size()))
        delete takeItem(count() - 1);
    for (int i = 0; i < int(frames.size()); ++i) {
        QListWidgetItem *it = item(i);
        if (!it)
            it = new QListWidgetItem(this);
        it->setIcon(QIcon(picture(frames[size_t(i)].columns, ledScale)));
        it->setText(caption(i));
        it->setBackground(i == m_playing ? QBrush(QColor(255, 190, 0)) : QBrush());
        it->setToolTip(QStringLiteral("Snímek %1, %2 ms").arg(i + 1).arg(frames[size_t(i)].ms));
    }
    showSelected(animation.selected());
}

void FrameStrip::showFrame(int index, const Frame &frame)
{
    QListWidgetItem *it = item(index);
    if (!it)
        return;
    m_ms[size_t(index)] = frame.ms;
    it->setIcon(QIcon(picture(frame.columns, ledScale)));
    it->setText(caption(index));
}

void FrameStrip::showSelected(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentRow(index);
    if (QListWidgetItem *it = item(index))
        scrollToItem(it);
}

void FrameStrip::showPlaying(int index)
{
    const int before = m_playing;
    m_playing = index;
    for (int i : {before, index}) {
        if (QListWidgetItem *it = item(i))
            it->setBackground(i == m_playing ? QBrush(QColor(255, 190, 0)) : QBrush());
    }
    if (QListWidgetItem *it = item(index))
        scrollToItem(it);
}

} // namespace ledterm
