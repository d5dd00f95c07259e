#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ledterm {

enum class Beside { Right, Below };

// What a second window's place is chosen from; every rectangle is a window's frame, on the
// screen's coordinates.
struct PlaceRequest {
    QRect screen;           // the available part of the main window's screen
    QRect main;             // the main window
    int underMain = 0;      // the room its notice takes just under it
    QList<QRect> keepClear; // another program's window beside ours (the emulator's)
    QList<QRect> others;    // the program's other windows up
    QSize preferred;        // the window's own size
    QSize least;            // the smallest it is still of use at (preferred when it cannot shrink)
    Beside where = Beside::Right;
};

// Where a second window goes (its frame) the first time it opens: on the side of the main
// window asked for, or the nearest free spot, at its own size or as large as a free spot
// allows down to its least. Covered while the screen has room is nothing: first not the
// others, then not the main window's notice, then not the main window itself; what is
// kept clear (the emulator), and then the main window, are covered only when nothing else
// is possible, and then as little as possible, the title bar kept in sight.
QRect placeSecondWindow(const PlaceRequest &request);

// Puts a feature's own window, when it is not up: where the user left it the last time
// (remembered in the settings file under the window's class), else placed by
// placeSecondWindow beside mainWindow, at least preferredWidth wide when there is room.
// Once up, it stays where the user moves it, and that is remembered.
void putBeside(QWidget *window, const QWidget *mainWindow, Beside where, int preferredWidth = 0);
// putBeside, then shown, raised and given the keyboard.
void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int preferredWidth = 0);

// Puts the main window before it first shows: where the user left it the last time, else
// at its designed place (designedClient: its client area's top left on the screen) when
// the screen holds a window of its size both beside and under it there, else at the
// screen's top left, where the second windows then find room. Remembered from then on as
// theirs is. Gives its frame as far as it is known before the window manager frames it.
QRect putMainWindow(QWidget *mainWindow, const QPoint &designedClient);

// A window of another program beside ours, as its frame: no second window is put over it
// while there is any room elsewhere, and a remembered place over it is not used.
void keepClear(const QRect &frame);
// One of the program's own windows (while it is up) kept clear the same way.
void keepClear(const QWidget *window);

// Moves a window that is up, as little as it takes, so that its frame lies on the available
// part of its screen: a dialog that grows (a row appearing) must not run off the screen's
// foot with its buttons. Its top left stays in reach when it is larger than the screen.
void keepOnScreen(QWidget *window);

} // namespace ledterm
