/*
 * Draws 8x8 patterns as boards of round LEDs, one board to a picture or several on a sheet, packs
 * them as GIF or PNG bytes, and reads such pictures back into patterns. Drawing works on palette
 * indexes: a coverage map made once for a pitch gives the shade of each pixel of an LED. A text
 * marker carries the layout, pitch and times, while the patterns themselves are read from the
 * colour at each LED's centre. Both directions share ledCentre, sheetLayout and sheetSize, so
 * changing that geometry also changes which saved pictures can still be read.
 */
#include "ledpicture.h"

#include <QBuffer>
#include <QImageWriter>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ledterm {
namespace {

// The palette: the board, the lit LED's edge in steps from the board to its full colour,
// the dark LED's likewise, and the sheet's background; 32 entries, as a GIF wants a
// power of two.
constexpr int edgeSteps = 15; // lit 1 to 15, dark 16 to 30, the full colour last
constexpr int boardIndex = 0;
// 31, just past the dark LED's last step at 30, and the last entry of the palette.
constexpr int sheetIndex = 2 * edgeSteps + 1;
constexpr int paletteSize = 32;

QRgb blend(QRgb from, QRgb to, int step)
{
    // Multiplied before it is divided, so step edgeSteps gives exactly the target colour; from 0
    // to 200, step 5 gives 200 * 5 / 15 = 66.
    const auto mix = [&](int a, int b) { return a + (b - a) * step / edgeSteps; };
    return qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)), mix(qBlue(from), qBlue(to)));
}

const QList<QRgb> &palette()
{
    // Built on the first call and shared from then on. Entries the loop does not set keep the
    // sheet's colour, which is how sheetIndex gets it.
    static const QList<QRgb> colours = [] {
        QList<QRgb> p(paletteSize, ledSheetColour);
        p[boardIndex] = ledBoardColour;
        for (int step = 1; step <= edgeSteps; ++step) {
            p[step] = blend(ledBoardColour, ledLitColour, step);
            p[edgeSteps + step] = blend(ledBoardColour, ledDarkColour, step);
        }
        return p;
    }();
    return colours;
}

// How much of each pixel of one LED's square the round LED covers, in edge steps, read
// at four by four points a pixel so that the edge is smooth.
std::vector<quint8> ledCoverage(int pitch)
{
    std::vector<quint8> coverage(size_t(pitch * pitch));
    // The LED is 0.8 of a pitch wide, which leaves a strip of board between neighbours.
    const double radius = pitch * 0.4;
    const double centre = pitch / 2.0;
    for (int y = 0; y < pitch; ++y) {
        for (int x = 0; x < pitch; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = x + (sx + 0.5) / 4 - centre, dy = y + (sy + 0.5) / 4 - centre;
                    inside += dx * dx + dy * dy <= radius * radius;
                }
            // Scales 0 to 16 points to 0 to 15 steps, rounding up: 0 points stay 0, a single point
            // gives 30 / 16 = 1, so the faintest edge still shows, 8 give 8 and 16 give 15.
            coverage[size_t(y * pitch + x)] = quint8((inside * edgeSteps + 15) / 16);
        }
    }
    return coverage;
}

// The picture's bytes are palette indexes, not colours; drawBoard writes them straight into its
// rows.
QImage indexedPicture(int width, int height, int fill)
{
    QImage picture(width, height, QImage::Format_Indexed8);
    picture.setColorTable(palette());
    picture.fill(uint(fill));
    return picture;
}

// Needs an 8-bit indexed picture with room for 9 x 9 pitches from the given corner, as it writes
// rows without checking bounds, and coverage made for the same pitch.
void drawBoard(QImage &picture, QPoint at, const Pattern &columns, int pitch, const std::vector<quint8> &coverage)
{
    const int border = pitch / 2;
    // The whole square is cleared first, so a picture may be drawn on again for the next frame
    // without LEDs of the last one showing through.
    for (int y = 0; y < 9 * pitch; ++y)
        std::fill_n(picture.scanLine(at.y() + y) + at.x(), 9 * pitch, uchar(boardIndex));
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Bit row of a column's byte is its LED. Coverage 1 to 15 is added to 0 for a lit LED
            // or to 15 for a dark one, giving entries 1 to 15 or 16 to 30; where coverage is 0 the
            // board stays.
            const int base = (columns[size_t(column)] >> row) & 1 ? 0 : edgeSteps;
            for (int y = 0; y < pitch; ++y) {
                uchar *line = picture.scanLine(at.y() + border + row * pitch + y) + at.x() + border + column * pitch;
                for (int x = 0; x < pitch; ++x)
                    if (const quint8 c = coverage[size_t(y * pitch + x)])
                        line[x] = uchar(base + c);
            }
        }
    }
}

int clampedPitch(int pitch)
{
    // The same range that readMarker accepts for a pitch.
    return std::clamp(pitch, 4, 64);
}

} // namespace

QPoint ledCentre(int column, int row, int pitch)
{
    // Half a pitch of border, then half a pitch into the LED's own square: at pitch 8, column 2 is
    // at 4 + 16 + 4 = 24. That pixel lies well inside the round LED, so it has the full colour
    // boardAt looks for.
    pitch = clampedPitch(pitch);
    return {pitch / 2 + column * pitch + pitch / 2, pitch / 2 + row * pitch + pitch / 2};
}

QImage framePicture(const Pattern &columns, int pitch)
{
    pitch = clampedPitch(pitch);
    QImage picture = indexedPicture(9 * pitch, 9 * pitch, boardIndex);
    drawBoard(picture, {0, 0}, columns, pitch, ledCoverage(pitch));
    return picture;
}

QPoint SheetLayout::frameAt(int i) const
{
    // Boards run left to right, then down: with three in a row, board 4 is in the second column of
    // the second row. A gap also precedes the first column and row.
    return {gap + (i % perRow) * (frameSide() + gap), gap + (i / perRow) * (frameSide() + gap)};
}

SheetLayout sheetLayout(int frameCount)
{
    SheetLayout layout;
    // The root rounded up makes the grid nearly square: 5 frames go three in a row, on two rows.
    layout.perRow = std::max(1, int(std::ceil(std::sqrt(double(std::max(frameCount, 1))))));
    // Each board is nine pitches wide and a gap of a third of a pitch follows it.
    const int fitting = sheetMaxSide * 3 / (layout.perRow * 28);
    // Nine and a third pitches are 28 / 3, hence the 3 and 28 above. The lower bound of 4 wins
    // over the fit when there are very many frames.
    layout.pitch = std::clamp(fitting, 4, ledPitch);
    layout.gap = std::max(2, layout.pitch / 3);
    return layout;
}

QSize sheetSize(int frameCount)
{
    const SheetLayout layout = sheetLayout(frameCount);
    // Rounded up, so a last row only partly filled still gets its height: 5 frames at three in a
    // row make (5 + 2) / 3 = 2 rows.
    const int rows = (frameCount + layout.perRow - 1) / layout.perRow;
    const int across = std::min(frameCount, layout.perRow);
    return {layout.gap + across * (layout.frameSide() + layout.gap),
            layout.gap + rows * (layout.frameSide() + layout.gap)};
}

QImage sheetPicture(const Frames &frames)
{
    // The null picture returned here is one pictureAsPng turns into an error.
    if (frames.empty())
        return {};
    const SheetLayout layout = sheetLayout(int(frames.size()));
    const QSize size = sheetSize(int(frames.size()));
    QImage sheet = indexedPicture(size.width(), size.height(), sheetIndex);
    const std::vector<quint8> coverage = ledCoverage(layout.pitch);
    for (size_t i = 0; i < frames.size(); ++i)
        drawBoard(sheet, layout.frameAt(int(i)), frames[i].columns, layout.pitch, coverage);
    return sheet;
}

namespace {

// readMarker compares this text exactly, so any change to it makes pictures saved with the old
// text unrecognised.
constexpr char markerFirstLine[] = "led-matrix-terminal picture 1";

// Which of the two colours an LED's centre shows, or neither (painted over).
std::optional<bool> litAt(const QImage &picture, QPoint at)
{
    if (!picture.rect().contains(at))
        return std::nullopt;
    // Each channel may be off by up to 24, so slightly shifted colours still count.
    const QRgb seen = picture.pixel(at);
    const auto near = [seen](QRgb colour) {
        return std::abs(qRed(seen) - qRed(colour)) <= 24 && std::abs(qGreen(seen) - qGreen(colour)) <= 24
               && std::abs(qBlue(seen) - qBlue(colour)) <= 24;
    };
    if (near(ledLitColour))
        return true;
    if (near(ledDarkColour))
        return false;
    return std::nullopt;
}

// One centre that shows neither colour voids the whole board. Only the 64 centres are looked at,
// so changes elsewhere on the board go unnoticed.
std::optional<Pattern> boardAt(const QImage &picture, QPoint origin, int pitch)
{
    Pattern columns{};
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            const std::optional<bool> lit = litAt(picture, origin + ledCentre(column, row, pitch));
            if (!lit)
                return std::nullopt;
            if (*lit)
                columns[size_t(column)] |= quint8(1u << row);
        }
    return columns;
}

} // namespace

// One line, its parts apart by "; ": a PNG reader may fold a text's line breaks into spaces.
QByteArray markerText(const PictureMarker &marker)
{
    // Two frames on a sheet at pitch 8 end the line with "; layout sheet; pitch 8; ms 100 250".
    // The number of times is also the number of frames.
    QByteArray text = markerFirstLine;
    text += marker.layout == PictureMarker::Layout::Sheet ? "; layout sheet" : "; layout frames";
    text += "; pitch " + QByteArray::number(marker.pitch) + "; ms";
    for (int ms : marker.ms)
        text += ' ' + QByteArray::number(ms);
    return text;
}

// Nothing unless the first part matches and a layout, a usable pitch and at least one time are
// found. The parts after the first may come in any order, and unknown ones are skipped.
std::optional<PictureMarker> readMarker(QByteArrayView text)
{
    const QList<QByteArray> parts = text.toByteArray().simplified().split(';');
    if (parts.size() < 4 || parts[0] != markerFirstLine)
        return std::nullopt;
    PictureMarker marker;
    bool haveLayout = false, havePitch = false, haveMs = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QList<QByteArray> words = parts[i].trimmed().split(' ');
        if (words[0] == "layout" && words.size() == 2 && (words[1] == "sheet" || words[1] == "frames")) {
            marker.layout = words[1] == "sheet" ? PictureMarker::Layout::Sheet : PictureMarker::Layout::Frames;
            haveLayout = true;
        } else if (words[0] == "pitch" && words.size() == 2) {
            bool ok = false;
            marker.pitch = words[1].toInt(&ok);
            havePitch = ok && marker.pitch >= 4 && marker.pitch <= 64;
        } else if (words[0] == "ms") {
            for (qsizetype w = 1; w < words.size(); ++w) {
                bool ok = false;
                const int ms = words[w].toInt(&ok);
                // A time of 0 is kept; one that is negative or not a number voids the marker,
                // since dropping it would shift the later times onto the wrong frames.
                if (!ok || ms < 0)
                    return std::nullopt;
                marker.ms.push_back(ms);
            }
            haveMs = !marker.ms.empty();
        }
    }
    if (!haveLayout || !havePitch || !haveMs)
        return std::nullopt;
    return marker;
}

// A marker for separate frames needs one picture for each time, a sheet marker exactly one
// picture. Sizes must match to the pixel before any LED is read, and one unreadable board refuses
// them all.
std::optional<Frames> framesOfOurPicture(const PictureMarker &marker, const std::vector<QImage> &pictures)
{
    Frames frames;
    const int count = int(marker.ms.size());
    if (marker.layout == PictureMarker::Layout::Frames) {
        if (int(pictures.size()) != count)
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            if (pictures[size_t(i)].size() != QSize(9 * marker.pitch, 9 * marker.pitch))
                return std::nullopt;
            const std::optional<Pattern> columns = boardAt(pictures[size_t(i)], {0, 0}, marker.pitch);
            if (!columns)
                return std::nullopt;
            frames.push_back({*columns, marker.ms[size_t(i)]});
        }
        return frames;
    }
    // The layout is worked out again from the count, not taken from the marker; the marker's pitch
    // must agree with it, or the boards would be looked for in the wrong places.
    const SheetLayout layout = sheetLayout(count);
    if (pictures.size() != 1 || pictures.front().size() != sheetSize(count) || layout.pitch != marker.pitch)
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const std::optional<Pattern> columns = boardAt(pictures.front(), layout.frameAt(i), layout.pitch);
        if (!columns)
            return std::nullopt;
        frames.push_back({*columns, marker.ms[size_t(i)]});
    }
    return frames;
}

int gifDelay(int ms)
{
    // GIF counts in hundredths of a second: 124 ms gives 12, 125 gives 13, and 4 or less gives 0.
    // The marker keeps the exact time.
    return std::max(0, (ms + 5) / 10);
}

namespace {

// giflib's output callback: UserData is the byte array given to EGifOpen, and returning the full
// length reports that everything was written.
int appendToBuffer(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

struct MapDone {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

} // namespace

PictureBytes animationAsGif(const Frames &frames, const GoOn &goOn)
{
    if (frames.empty())
        return {{}, QStringLiteral("animace nemá žádný snímek")};
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendToBuffer, &error);
    if (!gif)
        return {{}, QStringLiteral("GIF nelze začít: %1").arg(QString::fromUtf8(GifErrorString(error)))};
    const auto failed = [&] {
        // The reason is copied first, because closing frees the GIF object that holds the error
        // code.
        const QString why = QString::fromUtf8(GifErrorString(gif->Error));
        EGifCloseFile(gif, &error);
        return PictureBytes{{}, QStringLiteral("GIF nelze vytvořit: %1").arg(why)};
    };

    std::vector<GifColorType> colours;
    for (QRgb c : palette())
        colours.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    const std::unique_ptr<ColorMapObject, MapDone> map(GifMakeMapObject(paletteSize, colours.data()));
    if (!map)
        return failed();
    const int side = 9 * ledPitch;
    // Extension blocks belong to GIF89a, and the version has to be chosen before the screen
    // descriptor writes the header.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, side, side, 8, boardIndex, map.get()) == GIF_ERROR)
        return failed();
    // The Netscape block: repeat for ever.
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR
        || EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return failed();
    // Ours: each frame's board and its time to the ms, for our reader.
    PictureMarker marker;
    // Only the times are set; the layout and pitch are those a PictureMarker starts with, and they
    // have to describe separate frames at ledPitch for the file to be read back.
    for (const Frame &frame : frames)
        marker.ms.push_back(frame.ms);
    const QByteArray text = markerText(marker);
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif, 11, gifMarkerApplication) == GIF_ERROR)
        return failed();
    // A GIF data block holds at most 255 bytes, so a text of 600 goes out as 255, 255 and 90.
    for (qsizetype at = 0; at < text.size(); at += 255)
        if (EGifPutExtensionBlock(gif, int(std::min<qsizetype>(255, text.size() - at)), text.constData() + at)
            == GIF_ERROR)
            return failed();
    if (EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return failed();

    const std::vector<quint8> coverage = ledCoverage(ledPitch);
    QImage picture = indexedPicture(side, side, boardIndex);
    for (const Frame &frame : frames) {
        GraphicsControlBlock control{};
        // Every frame covers the whole screen and is opaque, so nothing of the one before needs
        // clearing.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = gifDelay(frame.ms);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR
            || EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_ERROR)
            return failed();
        drawBoard(picture, {0, 0}, frame.columns, ledPitch, coverage);
        for (int y = 0; y < side; ++y)
            if (EGifPutLine(gif, picture.scanLine(y), side) == GIF_ERROR)
                return failed();
        // Called after each frame with the number done so far, starting at 1. A stop gives up the
        // bytes already written, but the GIF must still be closed to free it.
        if (goOn && !goOn(int(&frame - frames.data()) + 1)) {
            EGifCloseFile(gif, &error);
            return {{}, stoppedError};
        }
    }
    // Closing writes the GIF's trailer, so the bytes are complete only after it succeeds; from
    // here the error comes from the variable, as the object is gone.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return {{}, QStringLiteral("GIF nelze dokončit: %1").arg(QString::fromUtf8(GifErrorString(error)))};
    return {out, {}};
}

PictureBytes pictureAsPng(const QImage &picture, const std::optional<PictureMarker> &marker)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The text must be set before the picture is written, or it would not get into the file.
    if (marker)
        writer.setText(QString::fromLatin1(pngMarkerKey), QString::fromLatin1(markerText(*marker)));
    if (picture.isNull() || !writer.write(picture))
        return {{},
                QStringLiteral("PNG nelze vytvořit: %1")
                    .arg(picture.isNull() ? QStringLiteral("žádný obrázek") : writer.errorString())};
    return {out, {}};
}

} // namespace ledterm
