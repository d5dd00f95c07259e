#pragma once

#include <QIcon>

namespace ledterm {

// The program's icon: the 8x8 matrix showing a heart, at 16, 32, 48 and 256 pixels, the
// pictures of resources/led-matrix-terminal.ico and resources/icons/ (tools/make-icon.py).
// Each is painted when Qt asks for it and not kept: a window's icon is read once, when the
// window is made, and the pictures held would cost more than all the window's widgets.
QIcon programIcon();

// One of the pictures at its own size (16, 32, 48 or 256), as ARGB32.
QImage programIconPicture(int size);

} // namespace ledterm
