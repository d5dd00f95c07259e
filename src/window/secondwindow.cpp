#include "window/secondwindow.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ledterm {

namespace {
constexpr int gap = 8;
}

QPoint placeBeside(const QRect &main, const QSize &size, Beside where, const QRect &screen)
{
    QPoint at;
    if (where == Beside::Right) {
        at = QPoint(main.right() + 1 + gap, main.top());
        if (at.x() + size.width() > screen.right() + 1 && main.left() - gap - size.width() >= screen.left())
            at.setX(main.left() - gap - size.width());
    } else {
        at = QPoint(main.left(), main.bottom() + 1 + gap);
        if (at.y() + size.height() > screen.bottom() + 1 && main.top() - gap - size.height() >= screen.top())
            at.setY(main.top() - gap - size.height());
    }
    // Whatever still sticks out goes back in, the top left corner last, so the title bar and
    // the window's first controls stay in reach even when it is larger than the screen.
    at.setX(std::max(std::min(at.x(), screen.right() + 1 - size.width()), screen.left()));
    at.setY(std::max(std::min(at.y(), screen.bottom() + 1 - size.height()), screen.top()));
    return at;
}

void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int minimumWidth)
{
    if (!window->isVisible()) {
        const QRect main = mainWindow->frameGeometry();
        if (minimumWidth > 0)
            window->resize(std::max(window->sizeHint().width(), minimumWidth), window->sizeHint().height());
        // Not yet shown, the window has no frame of its own: count the main window's.
        const QSize frame = main.size() - mainWindow->size();
        const QScreen *screen = mainWindow->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21);
        window->move(placeBeside(main, window->size() + frame, where, room));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ledterm
