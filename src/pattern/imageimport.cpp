#include "imageimport.h"

#include "words/czechcount.h"
#include "words/czechnumber.h"
#include "files/saferead.h"
#include "animation.h"
#include "gifscan.h"
#include "ledpicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#ifdef LEDTERM_HAVE_LIBPNG
#include <png.h>

#include <csetjmp>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ledterm {

namespace {

ImageReading refusal(const QString &why)
{
    ImageReading reading;
    reading.error = why;
    return reading;
}

QString notAnImage()
{
    return QStringLiteral("soubor nelze přečíst jako obrázek");
}

// The reader knew the format from its first bytes but could not decode it: the file is
// cut off or spoilt, not something else.
QString damaged()
{
    return QStringLiteral("soubor je poškozený nebo neúplný");
}

QString tooLarge(QSize size)
{
    return QStringLiteral("obrázek je příliš velký (%1 × %2 bodů)").arg(size.width()).arg(size.height());
}

// The reader's own bound on one decoded picture, in MiB: room for the largest picture
// allowed at 8 bytes a pixel (16-bit RGBA), so that a header that hides the size cannot
// make it allocate more.
int allocationLimitMiB(const ImageLimits &limits)
{
    const qint64 bytes = limits.maxPixels * 8;
    return int(std::clamp<qint64>((bytes + (1 << 20) - 1) >> 20, 1, 1 << 20));
}

// The whole factor that brings the longer side within the kept side.
int reductionOf(QSize size, int keptSide)
{
    const int longer = std::max(size.width(), size.height());
    if (!size.isValid() || keptSide <= 0 || longer <= keptSide)
        return 1;
    return (longer + keptSide - 1) / keptSide;
}

QSize reduced(QSize size, int factor)
{
    return {(size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor};
}

// A picture held whole (as its format decodes it: 8-bit indexed, say), reduced box by box
// (factor x factor pixels, premultiplied, as a PNG is as it decodes), a strip of factor
// rows converted to 32 bits at a time: never a second whole copy in 32 bits.
QImage reducedImage(QImage image, int keptSide)
{
    const int factor = reductionOf(image.size(), keptSide);
    if (factor == 1)
        return image;
    const int width = image.width();
    const int height = image.height();
    const QSize size = reduced(image.size(), factor);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    std::vector<quint64> sums(size_t(size.width()) * 4); // per reduced pixel: a, r, g, b, premultiplied
    for (int y0 = 0; y0 < height; y0 += factor) {
        const int rows = std::min(factor, height - y0);
        const QImage strip = image.copy(0, y0, width, rows).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < rows; ++dy) {
            const auto *line = reinterpret_cast<const QRgb *>(strip.constScanLine(dy));
            for (int x = 0; x < width; ++x) {
                quint64 *sum = &sums[size_t(x / factor) * 4];
                sum[0] += qAlpha(line[x]);
                sum[1] += qRed(line[x]);
                sum[2] += qGreen(line[x]);
                sum[3] += qBlue(line[x]);
            }
        }
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y0 / factor));
        for (int bx = 0; bx < size.width(); ++bx) {
            const quint64 area = quint64(std::min(factor, width - bx * factor)) * quint64(rows);
            const quint64 *sum = &sums[size_t(bx) * 4];
            const auto mean = [area](quint64 v) { return int((v + area / 2) / area); };
            line[bx] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
        }
    }
    return out;
}

#ifdef LEDTERM_HAVE_LIBPNG
struct PngSource {
    const QByteArray &bytes;
    size_t at = 0;
};

// A non-interlaced PNG, decoded by libpng a row at a time into 8-bit RGBA and averaged
// box by box (factor x factor pixels, premultiplied, so that what shows through stays
// what it was) into the reduced picture: the whole picture is never held. A null image
// when the file is damaged; an interlaced PNG, whose rows come in passes, is not for this.
QImage readPngReduced(const QByteArray &bytes, int factor)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr,
                                             [](png_structp, png_const_charp) {}); // warnings say nothing
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes};
    QImage out;
    std::vector<png_byte> row;
    std::vector<quint64> sums; // per reduced pixel of the box row under way: a, r*a, g*a, b*a
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, size_t length) {
        auto *src = static_cast<PngSource *>(png_get_io_ptr(p));
        if (src->at + length > size_t(src->bytes.size()))
            png_error(p, "cut off");
        std::memcpy(data, src->bytes.constData() + src->at, length);
        src->at += length;
    });
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_error(png, "interlaced");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row");
    const QSize size = reduced({width, height}, factor);
    out = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        png_error(png, "no memory");
    row.resize(size_t(width) * 4);
    sums.assign(size_t(size.width()) * 4, 0);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < width; ++x) {
            const png_byte *p = &row[size_t(x) * 4];
            quint64 *s = &sums[size_t(x / factor) * 4];
            s[0] += p[3];
            s[1] += quint64(p[0]) * p[3];
            s[2] += quint64(p[1]) * p[3];
            s[3] += quint64(p[2]) * p[3];
        }
        if ((y + 1) % factor != 0 && y + 1 != height)
            continue;
        const int boxRows = y % factor + 1;
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y / factor));
        for (int bx = 0; bx < size.width(); ++bx) {
            const quint64 area = quint64(std::min(factor, width - bx * factor)) * quint64(boxRows);
            const quint64 *s = &sums[size_t(bx) * 4];
            const auto mean = [area](quint64 v) { return uint((v + area / 2) / area); };
            line[bx] = qRgba(int(mean(s[1]) / 255), int(mean(s[2]) / 255), int(mean(s[3]) / 255), int(mean(s[0])));
        }
        std::fill(sums.begin(), sums.end(), 0);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

// Whether a PNG's header says its rows come in passes.
bool interlacedPng(const QByteArray &bytes)
{
    return bytes.size() > 28 && bytes[28] != 0;
}
#endif

// A picture this program saved: its marker (a GIF's extension, a PNG's text chunk), and the
// frames its pictures show, each picture read whole (ours are small) and dropped once its
// boards are read. Nothing for any other picture, or one of ours painted over since.
bool readOurPicture(QByteArray &data, const QByteArray &format, const QByteArray &gifMarker, const ImageLimits &limits,
                    ImageReading &reading)
{
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file, format);
    reader.setAllocationLimit(allocationLimitMiB(limits));
    std::optional<PictureMarker> marker;
    if (format == "gif")
        marker = readMarker(gifMarker);
    else if (format == "png")
        marker = readMarker(reader.text(QString::fromLatin1(pngMarkerKey)).toLatin1());
    if (!marker || int(marker->ms.size()) > animationMaxFrames)
        return false;
    Frames frames;
    QImage first;
    for (size_t i = 0; i < marker->ms.size(); ++i) {
        QImage picture;
        if (!reader.read(&picture))
            return false;
        PictureMarker one = *marker;
        if (one.layout == PictureMarker::Layout::Frames)
            one.ms = {marker->ms[i]};
        const std::optional<Frames> shown = framesOfOurPicture(one, {picture});
        if (!shown)
            return false;
        frames.insert(frames.end(), shown->begin(), shown->end());
        if (first.isNull())
            first = reducedImage(std::move(picture), limits.keptSide);
        if (one.layout == PictureMarker::Layout::Sheet)
            break;
    }
    if (frames.size() != marker->ms.size() || (format == "gif" && reader.canRead()))
        return false;
    reading.frames.push_back({std::move(first), frames.front().ms});
    reading.own = std::move(frames);
    return true;
}

} // namespace

ImageReading readImage(const QString &path, const ImageLimits &limits)
{
    // A FIFO or a device would block the open or never end; only a regular file is read.
    const QFileInfo info(path);
    if (!info.exists())
        return refusal(QStringLiteral("soubor neexistuje"));
    if (!info.isFile())
        return refusal(QStringLiteral("není to obyčejný soubor"));
    // Read once, through the reader that cannot block or be swapped for a FIFO after the
    // look above; the decoder and the GIF scan both work on the bytes.
    FileReading read = readRegularFile(path, limits.maxFileBytes);
    if (read.problem)
        return refusal(QStringLiteral("soubor nelze otevřít: %1").arg(read.problem->reason()));
    return readImageBytes(read.bytes, limits);
}

bool isImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

ImageReading readImageBytes(const QByteArray &bytes, const ImageLimits &limits)
{
    if (bytes.size() > limits.maxFileBytes)
        return refusal(QStringLiteral("soubor nelze otevřít: %1").arg(fileProblemReason(FileProblem::Kind::TooLarge)));
    QByteArray data = bytes;
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);

    QImageReader reader(&file);
    reader.setAllocationLimit(allocationLimitMiB(limits));
    reader.setAutoTransform(true); // a photo's EXIF orientation
    if (!reader.canRead())
        return refusal(notAnImage());
    // Judged from the header, before anything is decoded; a GIF's frames are drawn on its
    // logical screen, whose size only the file's own header gives.
    GifScan gif;
    if (reader.format() == "gif") {
        QBuffer again(&data);
        again.open(QIODevice::ReadOnly);
        gif = scanGif(again, limits.maxFrames);
    }
    for (const QSize size : {reader.size(), gif.screen}) {
        if (size.isValid() && qint64(size.width()) * size.height() > limits.maxPixels)
            return refusal(tooLarge(size));
    }

    ImageReading reading;
    reading.size = gif.screen.isValid() ? gif.screen : reader.size();
    if (readOurPicture(data, reader.format(), gif.marker, limits, reading))
        return reading;
    const int factor = reductionOf(reader.size(), limits.keptSide);
#ifdef LEDTERM_HAVE_LIBPNG
    if (factor > 1 && reader.format() == "png" && !interlacedPng(data)) {
        QImage image = readPngReduced(data, factor);
        if (image.isNull())
            return refusal(damaged());
        reading.frames.push_back({std::move(image), defaultFrameMs});
        return reading;
    }
#endif
    // JPEG's decoder reduces as it decodes; scaled sizes other readers take, they take.
    if (factor > 1 && reader.supportsOption(QImageIOHandler::ScaledSize) && reader.format() == "jpeg")
        reader.setScaledSize(reduced(reader.size(), factor));
    qint64 totalPixels = 0;
    enum class Cut { No, Frames, Pixels } cut = Cut::No;
    for (;;) {
        QImage image;
        if (!reader.read(&image)) {
            if (reading.frames.empty())
                return refusal(damaged());
            reading.notes << damaged() + QStringLiteral(", snímky po %1. chybí").arg(reading.frames.size());
            break;
        }
        totalPixels += qint64(image.width()) * image.height();
        if (!reading.frames.empty() && totalPixels > limits.maxTotalPixels) {
            cut = Cut::Pixels;
            break;
        }
        reading.frames.push_back({reducedImage(std::move(image), limits.keptSide), reader.nextImageDelay()});
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
        if (int(reading.frames.size()) >= limits.maxFrames) {
            cut = Cut::Frames;
            break;
        }
    }
    // A GIF's frames take the times the file itself gives.
    if (gif.screen.isValid()) {
        for (size_t i = 0; i < reading.frames.size(); ++i)
            reading.frames[i].ms = i < gif.delays.size() ? 10 * gif.delays[i] : 0;
    }
    int delaysGiven = 0;
    for (ImageFrame &f : reading.frames) {
        if (f.ms <= 0) {
            f.ms = defaultFrameMs;
            ++delaysGiven;
        }
    }
    const qsizetype kept = reading.frames.size();
    if (cut == Cut::Frames)
        reading.notes << QStringLiteral("animace má víc snímků než %1, snímky po %2. jsou vynechány")
                             .arg(czechNumber(limits.maxFrames))
                             .arg(kept);
    else if (cut == Cut::Pixels)
        reading.notes << QStringLiteral("snímky animace mají dohromady víc než %1, snímky po %2. jsou vynechány")
                             .arg(czechCount(limits.maxTotalPixels, CzechNoun::Point))
                             .arg(kept);
    else if (gif.brokenOff && reading.notes.isEmpty())
        // Qt's reader takes what there is of a cut-off GIF's frames without a word.
        reading.notes << (kept == 1
                              ? damaged() + QStringLiteral(", obrázek nemusí být celý")
                              : damaged() + QStringLiteral(", %1. snímek nemusí být celý a další chybí").arg(kept));
    // A still picture's time means nothing, so only an animation's given delays are told.
    if (reading.frames.size() > 1 && delaysGiven > 0)
        reading.notes << QStringLiteral("snímkům bez vlastní doby trvání (%1 z %2) je dána doba %3 ms")
                             .arg(delaysGiven)
                             .arg(reading.frames.size())
                             .arg(defaultFrameMs);
    return reading;
}

namespace {

// The picture is laid on an 8x8 grid of cells in units of 1/16 pixel, so that both the
// cells' edges (M/8 pixels apart, M the longer side) and the centring offset of the
// shorter side (half a pixel at worst) fall on whole units.
struct Span {
    int cell;
    qint64 weight; // units of the pixel that lie in that cell
};

// For each of n pixels along a side, the cells it lies in and by how much.
std::vector<std::vector<Span>> spansAlong(int n, int longer)
{
    const qint64 cell = 2 * qint64(longer);
    const qint64 offset = 8 * qint64(longer - n);
    std::vector<std::vector<Span>> spans(n);
    for (int i = 0; i < n; ++i) {
        const qint64 start = offset + 16 * qint64(i);
        const qint64 end = start + 16;
        for (qint64 k = start / cell; k < gridSize && k * cell < end; ++k) {
            const qint64 overlap = std::min(end, (k + 1) * cell) - std::max(start, k * cell);
            if (overlap > 0)
                spans[i].push_back({int(k), overlap});
        }
    }
    return spans;
}

// Luminance 32 times over (11:16:5, as qGray), laid over white paper by its alpha: the
// result is 32 * 255 times the luminance seen.
qint64 seen(QRgb pixel)
{
    const qint64 lum = 11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel);
    const qint64 alpha = qAlpha(pixel);
    return lum * alpha + 32 * 255 * (255 - alpha);
}

constexpr qint64 seenScale = 32 * 255;

// Calls rowFn(y, const QRgb *) for each row as straight (not premultiplied) ARGB, a strip
// converted at a time so that a large picture in another format is never copied whole.
template <typename RowFn> void forEachRow(const QImage &image, RowFn rowFn)
{
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    constexpr int strip = 64;
    for (int y0 = 0; y0 < image.height(); y0 += strip) {
        const int rows = std::min(strip, image.height() - y0);
        QImage converted;
        if (!direct)
            converted = image.copy(0, y0, image.width(), rows).convertToFormat(QImage::Format_ARGB32);
        for (int dy = 0; dy < rows; ++dy) {
            const uchar *line = direct ? image.constScanLine(y0 + dy) : converted.constScanLine(dy);
            rowFn(y0 + dy, reinterpret_cast<const QRgb *>(line));
        }
    }
}

} // namespace

GrayLevels grayLevels(const QImage &image)
{
    GrayLevels levels;
    for (auto &column : levels)
        column.fill(255);
    if (image.isNull())
        return levels;

    const int width = image.width();
    const int height = image.height();
    const int longer = std::max(width, height);
    const auto across = spansAlong(width, longer);
    const auto down = spansAlong(height, longer);

    std::array<std::array<qint64, gridSize>, gridSize> sums{};    // [column][row], seen luminance by area
    std::array<std::array<qint64, gridSize>, gridSize> covered{}; // [column][row], area the picture covers
    std::array<qint64, gridSize> rowSums{};
    std::array<qint64, gridSize> rowCover{};
    forEachRow(image, [&](int y, const QRgb *line) {
        rowSums.fill(0);
        rowCover.fill(0);
        for (int x = 0; x < width; ++x) {
            const qint64 value = seen(line[x]);
            for (const Span &s : across[x]) {
                rowSums[s.cell] += s.weight * value;
                rowCover[s.cell] += s.weight;
            }
        }
        for (const Span &r : down[y]) {
            for (int c = 0; c < gridSize; ++c) {
                sums[c][r.cell] += r.weight * rowSums[c];
                covered[c][r.cell] += r.weight * rowCover[c];
            }
        }
    });

    // In floating point: a very long thin picture's cell area overflows 64 bits.
    const double cellArea = 4.0 * double(longer) * double(longer);
    for (int c = 0; c < gridSize; ++c) {
        for (int r = 0; r < gridSize; ++r) {
            const double paper = (cellArea - double(covered[c][r])) * 255;
            const double mean = (double(sums[c][r]) / seenScale + paper) / cellArea;
            levels[c][r] = quint8(std::clamp(std::lround(mean), 0L, 255L));
        }
    }
    return levels;
}

Pattern toPattern(const GrayLevels &levels, int threshold, bool invert)
{
    Pattern p{};
    for (int c = 0; c < gridSize; ++c) {
        for (int r = 0; r < gridSize; ++r) {
            if ((levels[c][r] < threshold) != invert)
                p[c] |= quint8(1u << r);
        }
    }
    return p;
}

Pattern toPattern(const QImage &image, int threshold, bool invert)
{
    return toPattern(grayLevels(image), threshold, invert);
}

Frames toFrames(const ImageReading &reading, int threshold, bool invert)
{
    if (reading.own)
        return *reading.own;
    Frames frames;
    frames.reserve(reading.frames.size());
    for (const ImageFrame &f : reading.frames)
        frames.push_back({toPattern(f.image, threshold, invert), f.ms});
    return frames;
}

} // namespace ledterm
