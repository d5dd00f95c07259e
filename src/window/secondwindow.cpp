#include "window/secondwindow.h"

#include <QWidget>

#include <algorithm>

namespace ledterm {

void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int minimumWidth)
{
    if (!window->isVisible()) {
        const QRect main = mainWindow->frameGeometry();
        if (minimumWidth > 0)
            window->resize(std::max(window->sizeHint().width(), minimumWidth), window->sizeHint().height());
        window->move(where == Beside::Right ? QPoint(main.right() + 8, main.top()) : QPoint(main.left(), main.bottom() + 8));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ledterm
