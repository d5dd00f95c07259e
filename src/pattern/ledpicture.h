#pragma once

#include "frame.h"
#include "patternops.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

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
// The size sheetPicture() gives for that many frames.
QSize sheetSize(int frameCount);

// What a picture of ours says of itself, so that it opens back as the frames it shows,
// whatever a reader's threshold: how its boards lie and each frame's time in ms (a GIF's
// own delays count hundredths). Written into a PNG's text chunk and a GIF's application
// extension; the LEDs themselves are read from the pixels, so a picture painted over
// since shows what it shows now, or opens as any other picture.
struct PictureMarker {
    enum class Layout {
        Frames, // each picture of the file one board at pitch: a GIF's frames, a PNG's one frame
        Sheet,  // one picture, the boards as sheetLayout() places them
    };
    Layout layout = Layout::Frames;
    int pitch = ledPitch;
    std::vector<int> ms; // one a frame
};
inline constexpr char pngMarkerKey[] = "led-matrix-terminal";
inline constexpr char gifMarkerApplication[] = "LEDMATRX1.0"; // eight letters and a three-byte code
QByteArray markerText(const PictureMarker &marker);
// Nothing for what is no marker of ours, or one this build does not know.
std::optional<PictureMarker> readMarker(QByteArrayView text);
// The frames the pictures show, their LEDs read at their centres: lit near the lit colour,
// dark near the dark one. Nothing when the pictures are not as the marker says (their
// count or size, an LED of neither colour).
std::optional<Frames> framesOfOurPicture(const PictureMarker &marker, const std::vector<QImage> &pictures);

// A frame's time as a GIF counts it, in hundredths of a second, rounded to the nearest.
int gifDelay(int ms);

struct PictureBytes {
    QByteArray bytes;
    QString error; // why there are no bytes, in the user's words
};

// The frames as an animated GIF (giflib) that repeats for ever, each frame its picture and
// its time, marked as ours. goOn, when given, hears how many frames are written after each
// one (it may run on a thread of its own) and stops the work by saying false: no bytes
// then, and the error says it was stopped.
using GoOn = std::function<bool(int framesDone)>;
PictureBytes animationAsGif(const Frames &frames, const GoOn &goOn = {});
inline const QString stoppedError = QStringLiteral("zastaveno");
// A picture as a PNG file's bytes, with marker's text when there is one.
PictureBytes pictureAsPng(const QImage &picture, const std::optional<PictureMarker> &marker = {});

} // namespace ledterm
