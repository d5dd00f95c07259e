#pragma once

#include "frame.h"
#include "patternops.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

namespace ledterm {

// Pictures of frames as the module looks: round LEDs on a dark board, lit or dark, column
// 1 at the left and row 1 at the top, as the grid shows them. The pictures are indexed,
// with one palette for all, so a GIF and a PNG show the same colours.

inline constexpr QRgb ledBoardColour = qRgb(0x16, 0x18, 0x16);
inline constexpr QRgb ledLitColour = qRgb(0xFF, 0x30, 0x1C);
inline constexpr QRgb ledDarkColour = qRgb(0x42, 0x17, 0x12);
inline constexpr QRgb ledSheetColour = qRgb(0xD8, 0xD8, 0xD8); // between a sheet's boards

// One frame's picture: a board of eight LEDs by eight, pitch pixels from centre to centre,
// with a border of half a pitch; 4 to 64 pixels a pitch.
inline constexpr int ledPitch = 24;
QImage framePicture(const Pattern &columns, int pitch = ledPitch);
// Where the LED of column and row (0 to 7) has its centre in framePicture().
QPoint ledCentre(int column, int row, int pitch = ledPitch);

// How a sheet lays out its frames: in rows, left to right, about as many rows as
// columns, the boards a gap apart; the pitch shrinks with the count so that the sheet
// stays near sheetMaxSide pixels wide (never below 4 pixels).
inline constexpr int sheetMaxSide = 4096;
struct SheetLayout {
    int perRow = 1;
    int pitch = ledPitch;
    int gap = 0;

    int frameSide() const { return 9 * pitch; }
    // The top left corner of frame i's board.
    QPoint frameAt(int i) const;
};
SheetLayout sheetLayout(int frameCount);
// All frames on one picture as sheetLayout() places them; a null picture for no frames.
QImage sheetPicture(const Frames &frames);

// A frame's time as a GIF counts it, in hundredths of a second, rounded to the nearest.
int gifDelay(int ms);

struct PictureBytes {
    QByteArray bytes;
    QString error; // why there are no bytes, in the user's words
};

// The frames as an animated GIF (giflib) that repeats for ever, each frame its picture and
// its time.
PictureBytes animationAsGif(const Frames &frames);
// A picture as a PNG file's bytes.
PictureBytes pictureAsPng(const QImage &picture);

} // namespace ledterm
