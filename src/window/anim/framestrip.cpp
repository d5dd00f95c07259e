#include "window/anim/framestrip.h"

#include <QCache>
#include <QEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>
#include <memory>
#include <optional>

namespace ledterm {
namespace {

constexpr int ledScale = 6;
constexpr int selectionLine = 3; // the frame round the selected picture, in pixels

// What an item's pixels depend on beside the view's font, style and direction (a change of
// those forgets every picture): the roles the model gives, the state, the size, the ground.
struct ItemLook {
    quint64 columns = 0;
    int ms = 0;
    bool playing = false;
    int state = 0;
    QSize size;
    qint64 palette = 0;
    QRgb ground = 0;
    friend bool operator==(const ItemLook &, const ItemLook &) = default;
};

size_t qHash(const ItemLook &look, size_t seed = 0)
{
    return qHashMulti(seed, look.columns, look.ms, look.playing, look.state, look.size.width(), look.size.height(),
                      look.palette, look.ground);
}

// Enough for a page of items and as many again (an item is some 17 kB).
constexpr qsizetype keptKiB = 1024;

} // namespace

// Draws a frame as it is, selected or not: the style would tint a selected picture in the
// highlight colour and hide which LEDs are lit. Each frame has room round it for the frame
// that marks the selected one. What the style draws is kept as a picture: a play repaints
// two items at every frame, and the style lays their captions out anew each time.
class FrameStrip::FrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setKept(bool kept)
    {
        m_kept = kept;
        forget();
    }
    void forget() { m_pictures.clear(); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The room paint() takes off again on each side: 3 pixels left and right, so 6 more in
        // width, and the same in height.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * selectionLine, 2 * selectionLine);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const std::optional<ItemLook> look = m_kept ? lookOf(painter, option, index) : std::nullopt;
        if (!look) {
            paintItem(painter, option, index);
            return;
        }
        if (const QPixmap *picture = m_pictures.object(*look)) {
            painter->drawPixmap(option.rect.topLeft(), *picture);
            return;
        }
        auto picture = std::make_unique<QPixmap>(option.rect.size());
        picture->fill(QColor::fromRgba(look->ground));
        {
            // As the view's painter stands, so that the style draws the same pixels.
            QPainter inside(picture.get());
            inside.setRenderHints(painter->renderHints());
            inside.setFont(painter->font());
            inside.setPen(painter->pen());
            inside.setBrush(painter->brush());
            inside.setLayoutDirection(painter->layoutDirection());
            inside.translate(-option.rect.topLeft());
            paintItem(&inside, option, index);
        }
        painter->drawPixmap(option.rect.topLeft(), *picture);
        const qsizetype cost = std::max<qsizetype>(1, qsizetype(picture->width()) * picture->height() * 4 / 1024);
        m_pictures.insert(*look, picture.release(), cost);
    }

private:
    // Nothing when a picture would not show the same: a ground that is not one opaque
    // colour, a painter that scales or turns, a pixel ratio other than 1 (at 2 the selected
    // frame's pen reaches a device pixel beyond the item, which the picture would cut off).
    static std::optional<ItemLook> lookOf(const QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const auto *model = qobject_cast<const FrameModel *>(index.model());
        if (!view || !model || !painter->device() || index.row() < 0 || index.row() >= int(model->frames().size()))
            return std::nullopt;
        const QWidget *viewport = view->viewport();
        const QBrush ground = viewport->palette().brush(viewport->backgroundRole());
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QTransform turn = painter->worldTransform();
        if (!viewport->autoFillBackground() || ground.style() != Qt::SolidPattern || !ground.isOpaque() || ratio != 1
            || turn.type() > QTransform::TxTranslate || turn.dx() != std::floor(turn.dx())
            || turn.dy() != std::floor(turn.dy()))
            return std::nullopt;
        const Frame &frame = model->frames()[size_t(index.row())];
        ItemLook look;
        for (quint8 b : frame.columns)
            look.columns = look.columns << 8 | b;
        look.ms = frame.ms;
        look.playing = index.row() == model->playing();
        look.state = int(option.state);
        look.size = option.rect.size();
        look.palette = option.palette.cacheKey();
        look.ground = ground.color().rgba();
        return look;
    }

    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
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

    bool m_kept = true;
    mutable QCache<ItemLook, QPixmap> m_pictures{keptKiB};
};

void FrameModel::setFrames(const Frames &frames)
{
    beginResetModel();
    m_frames = frames;
    // A mark past the new end is dropped: playing 5 with only 4 frames left becomes -1. A mark
    // still in range stays on its index, whatever frame is there now.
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
    case Qt::DisplayRole: return QStringLiteral("%1 ms").arg(frame.ms);
    case Qt::DecorationRole: return FrameStrip::picture(frame.columns, ledScale);
    case Qt::ToolTipRole: return QStringLiteral("Snímek %1, %2 ms").arg(index.row() + 1).arg(frame.ms);
    case Qt::AccessibleTextRole: return QStringLiteral("Snímek %1, %2 ms").arg(index.row() + 1).arg(frame.ms);
    // A role added here that changes an item's pixels belongs in its ItemLook too.
    case Qt::BackgroundRole: return index.row() == m_playing ? QVariant(QBrush(QColor(255, 190, 0))) : QVariant();
    default: return {};
    }
}

FrameStrip::FrameStrip(QWidget *parent)
    : QListView(parent)
    , m_model(this)
    , m_delegate(new FrameDelegate(this))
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
    setItemDelegate(m_delegate);
    setIconSize(QSize(ledterm::gridSize * ledScale, ledterm::gridSize * ledScale));
    // Room for the widest caption with the item's text margins and the selection's frame.
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int widest = std::max(ledterm::gridSize * ledScale,
                                fontMetrics().horizontalAdvance(QStringLiteral("60000 ms")) + 2 * textMargin);
    const QSize cell(widest + 2 * selectionLine + 2, ledterm::gridSize * ledScale + fontMetrics().height() + 10);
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

void FrameStrip::setPicturesKept(bool kept)
{
    m_delegate->setKept(kept);
    viewport()->update();
}

void FrameStrip::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange: m_delegate->forget(); break;
    default: break;
    }
    QListView::changeEvent(event);
}

QPixmap FrameStrip::picture(const Pattern &columns, int scale)
{
    // The same few pictures come back again and again as the strip scrolls.
    QString key = QStringLiteral("ledterm-frame-%1-").arg(scale);
    // The dot keeps neighbouring bytes apart: 1, 11 and 11, 1 in hex would otherwise make the same
    // key.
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
            // Each byte is a column, with bit 0 as the top row: 0x05 lights rows 0 and 2.
            const bool lit = columns[size_t(c)] & (1u << r);
            painter.setBrush(lit ? QColor(255, 40, 30) : QColor(70, 30, 30));
            // At scale 6, column 2 gives a dot from 12.5 to 17.5, leaving a pixel between
            // neighbours.
            painter.drawEllipse(QRectF(c * scale + 0.5, r * scale + 0.5, scale - 1.0, scale - 1.0));
        }
    }
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void FrameStrip::showAnimation(const Animation &animation)
{
    // setFrames() resets the model and with it the current frame, so the selection is set again
    // afterwards. The blocker inside showSelected() restores the state it found, so signals stay
    // blocked until this method ends.
    const QSignalBlocker quiet(selectionModel());
    m_model.setFrames(animation.frames());
    showSelected(animation.selected());
}

// Changes one frame without a model reset, so the selection and the scroll position stay.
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
    const int before = m_model.playing();
    m_model.setPlaying(index);
    for (int i : {before, index})
        update(m_model.index(i));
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
