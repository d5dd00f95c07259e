#include "window/anim/framestrip.h"

#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace ledterm {
namespace {

constexpr int ledScale = 6;
constexpr int selectionLine = 3; // the frame round the selected picture, in pixels

// Draws a frame as it is, selected or not: the style would tint a selected picture in the
// highlight colour and hide which LEDs are lit. Each frame has room round it for the frame
// that marks the selected one.
class FrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * selectionLine, 2 * selectionLine);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        plain.rect = option.rect.adjusted(selectionLine, selectionLine, -selectionLine, -selectionLine);
        QStyledItemDelegate::paint(painter, plain, index);
        if (!(option.state & QStyle::State_Selected))
            return;
        painter->save();
        QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), selectionLine);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const int inset = selectionLine / 2;
        painter->drawRect(option.rect.adjusted(inset, inset, -inset - 1, -inset - 1));
        painter->restore();
    }
};

} // namespace

void FrameModel::setFrames(const Frames &frames)
{
    beginResetModel();
    m_frames = frames;
    if (m_playing >= int(m_frames.size()))
        m_playing = -1;
    endResetModel();
}

void FrameModel::setFrame(int index, const Frame &frame)
{
    if (index < 0 || index >= int(m_frames.size()))
        return;
    m_frames[size_t(index)] = frame;
    emit dataChanged(this->index(index), this->index(index));
}

void FrameModel::setPlaying(int index)
{
    const int before = m_playing;
    m_playing = index;
    for (int i : {before, index}) {
        if (i >= 0 && i < int(m_frames.size()))
            emit dataChanged(this->index(i), this->index(i), {Qt::BackgroundRole});
    }
}

int FrameModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_frames.size());
}

QVariant FrameModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_frames.size()))
        return {};
    const Frame &frame = m_frames[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 ms").arg(frame.ms);
    case Qt::DecorationRole:
        return FrameStrip::picture(frame.columns, ledScale);
    case Qt::ToolTipRole:
        return QStringLiteral("Snímek %1, %2 ms").arg(index.row() + 1).arg(frame.ms);
    case Qt::AccessibleTextRole:
        return QStringLiteral("Snímek %1, %2 ms").arg(index.row() + 1).arg(frame.ms);
    case Qt::BackgroundRole:
        return index.row() == m_playing ? QVariant(QBrush(QColor(255, 190, 0))) : QVariant();
    default:
        return {};
    }
}

FrameStrip::FrameStrip(QWidget *parent)
    : QListView(parent)
    , m_model(this)
{
    setObjectName(QStringLiteral("frameStrip"));
    setAccessibleName(QStringLiteral("Snímky"));
    setModel(&m_model);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FrameDelegate(this));
    setIconSize(QSize(ledterm::gridSize * ledScale, ledterm::gridSize * ledScale));
    // Room for the widest caption with the item's text margins and the selection's frame.
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int widest = std::max(ledterm::gridSize * ledScale, fontMetrics().horizontalAdvance(QStringLiteral("60000 ms")) + 2 * textMargin);
    const QSize cell(widest + 2 * selectionLine + 2,
                     ledterm::gridSize * ledScale + fontMetrics().height() + 10);
    setGridSize(cell);
    const int height = cell.height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth() + 4;
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A click and the keyboard both move the current frame.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            emit frameClicked(current.row());
    });
}

QPixmap FrameStrip::picture(const Pattern &columns, int scale)
{
    // The same few pictures come back again and again as the strip scrolls.
    QString key = QStringLiteral("ledterm-frame-%1-").arg(scale);
    for (quint8 b : columns)
        key += QString::number(b, 16) + u'.';
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(ledterm::gridSize * scale, ledterm::gridSize * scale);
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
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void FrameStrip::showAnimation(const Animation &animation)
{
    const QSignalBlocker quiet(selectionModel());
    m_model.setFrames(animation.frames());
    showSelected(animation.selected());
}

void FrameStrip::showFrame(int index, const Frame &frame)
{
    m_model.setFrame(index, frame);
}

void FrameStrip::showSelected(int index)
{
    const QSignalBlocker quiet(selectionModel());
    const QModelIndex at = m_model.index(index);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    // The view repaints what the blocked signals would have told it.
    viewport()->update();
    scrollTo(at);
}

void FrameStrip::showPlaying(int index)
{
    m_model.setPlaying(index);
    if (index < 0)
        return;
    // A page at a time: once the frame playing leaves the view it goes to the view's left
    // edge. Scrolled a frame at a time, the whole window was painted again at every frame
    // of a play (the larger part of the window's CPU while playing).
    const QRect item = visualRect(m_model.index(index));
    if (!viewport()->rect().contains(item))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + item.left());
}

} // namespace ledterm
