#include "window/secondwindow.h"

#include "files/settingkeys.h"
#include "files/settingsstore.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace ledterm {

namespace {

constexpr int gap = 8;

QList<QRect> &keptRects()
{
    static QList<QRect> rects;
    return rects;
}

QList<QPointer<const QWidget>> &keptWindows()
{
    static QList<QPointer<const QWidget>> windows;
    return windows;
}

QPoint anchorOf(const PlaceRequest &r)
{
    return r.where == Beside::Right ? QPoint(r.main.right() + 1 + gap, r.main.top())
                                    : QPoint(r.main.left(), r.main.bottom() + 1 + gap + r.underMain);
}

// How far a place is from the one asked for: a step off the side asked for counts double,
// so that "below" slides along the main window's bottom before it goes round a corner.
long long distance(const PlaceRequest &r, const QPoint &at)
{
    const QPoint anchor = anchorOf(r);
    const long long dx = std::abs(at.x() - anchor.x());
    const long long dy = std::abs(at.y() - anchor.y());
    return r.where == Beside::Right ? dx + 2 * dy : 2 * dx + dy;
}

long long area(const QRect &rect)
{
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

int clampTo(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// The best place that touches none of avoid (each kept a gap away): the largest size up to
// the preferred one that some free rectangle of the screen holds, there nearest to where
// it was asked for. The free rectangles are those spanned by the obstacles' edges: with a
// handful of windows, a few thousand to look at.
std::optional<QRect> freePlace(const PlaceRequest &r, const QList<QRect> &avoid)
{
    QList<QRect> obstacles;
    std::vector<int> xs{r.screen.left(), r.screen.left() + r.screen.width()};
    std::vector<int> ys{r.screen.top(), r.screen.top() + r.screen.height()};
    for (const QRect &rect : avoid) {
        const QRect o = rect.adjusted(-gap, -gap, gap, gap).intersected(r.screen);
        if (o.isEmpty())
            continue;
        obstacles << o;
        xs.insert(xs.end(), {o.left(), o.left() + o.width()});
        ys.insert(ys.end(), {o.top(), o.top() + o.height()});
    }
    for (auto *edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    std::optional<QRect> best;
    long long bestArea = 0;
    long long bestDistance = 0;
    const QPoint anchor = anchorOf(r);
    for (size_t x1 = 0; x1 < xs.size(); ++x1) {
        for (size_t x2 = x1 + 1; x2 < xs.size(); ++x2) {
            if (xs[x2] - xs[x1] < r.least.width())
                continue;
            for (size_t y1 = 0; y1 < ys.size(); ++y1) {
                for (size_t y2 = y1 + 1; y2 < ys.size(); ++y2) {
                    const QRect room(xs[x1], ys[y1], xs[x2] - xs[x1], ys[y2] - ys[y1]);
                    if (room.height() < r.least.height())
                        continue;
                    if (std::any_of(obstacles.begin(), obstacles.end(),
                                    [&room](const QRect &o) { return o.intersects(room); }))
                        break; // a taller room from the same top meets the same obstacle
                    const QSize size(std::min(r.preferred.width(), room.width()),
                                     std::min(r.preferred.height(), room.height()));
                    const QPoint at(clampTo(anchor.x(), room.left(), room.left() + room.width() - size.width()),
                                    clampTo(anchor.y(), room.top(), room.top() + room.height() - size.height()));
                    const QRect place(at, size);
                    const long long a = area(place);
                    const long long d = distance(r, at);
                    if (!best || a > bestArea || (a == bestArea && d < bestDistance)) {
                        best = place;
                        bestArea = a;
                        bestDistance = d;
                    }
                }
            }
        }
    }
    return best;
}

// No free room anywhere: the least size where it covers the least of what is kept clear
// and of the main window, its top left (and so its title bar) on the screen.
QRect leastCovering(const PlaceRequest &r)
{
    const QSize size = r.least;
    const auto inside = [&](int x, int y) {
        return QPoint(std::max(std::min(x, r.screen.left() + r.screen.width() - size.width()), r.screen.left()),
                      std::max(std::min(y, r.screen.top() + r.screen.height() - size.height()), r.screen.top()));
    };
    QList<QRect> covered = r.keepClear;
    covered << r.main;
    const QPoint anchor = anchorOf(r);
    std::vector<int> xs{anchor.x(), r.screen.left(), r.screen.left() + r.screen.width()};
    std::vector<int> ys{anchor.y(), r.screen.top(), r.screen.top() + r.screen.height()};
    for (const QRect &o : covered) {
        xs.insert(xs.end(), {o.left() - gap - size.width(), o.left() + o.width() + gap});
        ys.insert(ys.end(), {o.top() - gap - size.height(), o.top() + o.height() + gap});
    }
    QRect best;
    long long bestCover = std::numeric_limits<long long>::max();
    long long bestDistance = 0;
    for (int x : xs) {
        for (int y : ys) {
            const QRect place(inside(x, y), size);
            long long cover = 0;
            for (const QRect &o : covered)
                cover += area(o.intersected(place));
            const long long d = distance(r, place.topLeft());
            if (cover < bestCover || (cover == bestCover && d < bestDistance)) {
                best = place;
                bestCover = cover;
                bestDistance = d;
            }
        }
    }
    return best;
}

QString keyOf(const QWidget *window)
{
    QString name = QString::fromLatin1(window->metaObject()->className());
    name = name.mid(name.lastIndexOf(u':') + 1);
    return settingKeys::windowPlacePrefix + name;
}

// Remembers where the user leaves a window: its frame's top left and its own size, written
// a moment after a move or resize ends, and when it closes.
class WindowPlace : public QObject {
    Q_OBJECT
public:
    explicit WindowPlace(QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_stored(keyOf(window), QRect())
    {
        setObjectName(QStringLiteral("windowPlace"));
        m_settle.setSingleShot(true);
        m_settle.setInterval(400);
        connect(&m_settle, &QTimer::timeout, this, &WindowPlace::store);
        window->installEventFilter(this);
    }

    void put(const QWidget *mainWindow, Beside where, int preferredWidth);
    QRect putMain(const QPoint &designedClient);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && m_window->isVisible() && !m_window->isMinimized()) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                m_settle.start();
            else if (event->type() == QEvent::Hide)
                store();
        }
        return false;
    }

private:
    bool putRemembered(const QSize &frame);
    void store()
    {
        m_settle.stop();
        // Maximized, it is not where the user left it: the place before stays remembered.
        if (!(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            m_stored.store(QRect(m_window->pos(), m_window->size()));
    }

    QWidget *m_window;
    Remembered<QRect> m_stored;
    QTimer m_settle;
};

QList<QRect> keptClear()
{
    QList<QRect> rects = keptRects();
    for (const QPointer<const QWidget> &window : keptWindows()) {
        if (window && window->isVisible())
            rects << window->frameGeometry();
    }
    return rects;
}

bool WindowPlace::putRemembered(const QSize &frame)
{
    const QRect stored = m_stored.load();
    if (!stored.isValid())
        return false;
    // Its title bar must be on a screen still there (a second monitor may have gone).
    const QScreen *screen = QGuiApplication::screenAt(stored.topLeft() + QPoint(std::min(stored.width() / 2, 40), 8));
    if (!screen)
        return false;
    const QRect room = screen->availableGeometry();
    const QSize size = stored.size().boundedTo(room.size() - frame).expandedTo(m_window->minimumSizeHint());
    const QPoint at(clampTo(stored.left(), room.left(), room.left() + room.width() - size.width() - frame.width()),
                    clampTo(stored.top(), room.top(), room.top() + room.height() - size.height() - frame.height()));
    const QRect place(at, size + frame);
    const QList<QRect> kept = keptClear();
    if (std::any_of(kept.begin(), kept.end(), [&place](const QRect &o) { return o.intersects(place); }))
        return false;
    m_window->resize(size);
    m_window->move(at);
    return true;
}

void WindowPlace::put(const QWidget *mainWindow, Beside where, int preferredWidth)
{
    // Not yet shown, the window has no frame of its own: count the main window's, and for
    // a window that can be resized the grip some window managers add along its bottom edge
    // (the main window, of a fixed size, has none).
    const bool fixed = m_window->minimumSize() == m_window->maximumSize();
    const QSize frame = mainWindow->frameGeometry().size() - mainWindow->size() + QSize(0, fixed ? 0 : 6);
    if (putRemembered(frame))
        return;
    PlaceRequest request;
    const QScreen *screen = mainWindow->screen();
    request.screen = screen ? screen->availableGeometry() : QRect(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21);
    request.main = mainWindow->frameGeometry();
    // The main window's notice hangs under it: a line of text in a frame.
    request.underMain = mainWindow->fontMetrics().height() + 10;
    request.keepClear = keptClear();
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other != m_window && other != mainWindow && other->isVisible() && !other->isMinimized()
            && (type == Qt::Window || type == Qt::Dialog) && !request.keepClear.contains(other->frameGeometry()))
            request.others << other->frameGeometry();
    }
    // The size it was given, or else the one its layout asks for.
    QSize own = m_window->testAttribute(Qt::WA_Resized) ? m_window->size() : m_window->sizeHint();
    own.setWidth(std::max(own.width(), preferredWidth));
    own = own.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    request.preferred = own + frame;
    request.least = fixed ? request.preferred
                          : (m_window->minimumSizeHint().expandedTo(m_window->minimumSize()) + frame)
                                .boundedTo(request.preferred);
    request.where = where;
    const QRect place = placeSecondWindow(request);
    m_window->resize(place.size() - frame);
    m_window->move(place.topLeft());
}

QRect WindowPlace::putMain(const QPoint &designedClient)
{
    // Before the window manager has framed it: a typical border and title bar.
    const QSize frame(2, 26);
    const QPoint clientInFrame(1, 25);
    if (putRemembered(frame))
        return QRect(m_window->pos(), m_window->size() + frame);
    const QScreen *screen = m_window->screen();
    const QSize size = m_window->size() + frame;
    QPoint at = designedClient - clientInFrame;
    if (screen) {
        const QRect room = screen->availableGeometry();
        const QRect designed(room.topLeft() + at, size);
        const bool roomy = room.right() - designed.right() >= size.width()
                           && room.bottom() - designed.bottom() >= size.height();
        at = roomy ? designed.topLeft() : room.topLeft();
    }
    m_window->move(at);
    return QRect(at, size);
}

} // namespace

QRect placeSecondWindow(const PlaceRequest &request)
{
    PlaceRequest r = request;
    r.least = r.least.boundedTo(r.preferred);
    const QRect notice(r.main.left(), r.main.bottom() + 1, r.main.width(), r.underMain);
    QList<QRect> firm = r.keepClear;
    firm << r.main;
    const QList<QList<QRect>> levels{
        firm + QList<QRect>{notice} + r.others,
        firm + r.others,
        firm + QList<QRect>{notice},
        firm,
    };
    for (const QList<QRect> &avoid : levels) {
        if (const std::optional<QRect> place = freePlace(r, avoid))
            return *place;
    }
    return leastCovering(r);
}

void putBeside(QWidget *window, const QWidget *mainWindow, Beside where, int preferredWidth)
{
    auto *place = window->findChild<WindowPlace *>(QStringLiteral("windowPlace"), Qt::FindDirectChildrenOnly);
    if (!place)
        place = new WindowPlace(window);
    if (!window->isVisible())
        place->put(mainWindow, where, preferredWidth);
}

void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int preferredWidth)
{
    putBeside(window, mainWindow, where, preferredWidth);
    window->show();
    window->raise();
    window->activateWindow();
}

QRect putMainWindow(QWidget *mainWindow, const QPoint &designedClient)
{
    return (new WindowPlace(mainWindow))->putMain(designedClient);
}

void keepClear(const QRect &frame)
{
    keptRects() << frame;
}

void keepClear(const QWidget *window)
{
    keptWindows() << QPointer<const QWidget>(window);
}

void keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || !window->isWindow() || !window->isVisible())
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint to = frame.topLeft();
    to.rx() = std::max(std::min(to.x(), room.x() + room.width() - frame.width()), room.x());
    to.ry() = std::max(std::min(to.y(), room.y() + room.height() - frame.height()), room.y());
    if (to != frame.topLeft())
        window->move(window->pos() + (to - frame.topLeft()));
}

} // namespace ledterm

#include "secondwindow.moc"
