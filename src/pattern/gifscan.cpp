#include "gifscan.h"

#include "ledpicture.h"

#include <QByteArray>

namespace ledterm {

namespace {

// A run of data sub-blocks, each led by its length, up to the empty one; false when the
// file breaks off.
bool skipSubBlocks(QIODevice &device)
{
    for (;;) {
        char length = 0;
        if (!device.getChar(&length))
            return false;
        if (length == 0)
            return true;
        if (device.skip(quint8(length)) != quint8(length))
            return false;
    }
}

// A run of data sub-blocks gathered into into; false when the file breaks off.
bool readSubBlocks(QIODevice &device, QByteArray &into)
{
    for (;;) {
        char length = 0;
        if (!device.getChar(&length))
            return false;
        if (length == 0)
            return true;
        const QByteArray block = device.read(quint8(length));
        if (block.size() != quint8(length))
            return false;
        into += block;
    }
}

// A colour table follows when bit 7 of the packed byte is set, of 2^(n+1) RGB entries.
bool skipColourTable(QIODevice &device, quint8 packed)
{
    if (!(packed & 0x80))
        return true;
    const qint64 bytes = 3 * (qint64(2) << (packed & 0x07));
    return device.skip(bytes) == bytes;
}

} // namespace

GifScan scanGif(QIODevice &device, int maxFrames)
{
    GifScan scan;
    const QByteArray header = device.read(13); // signature, version, logical screen
    if (header.size() != 13 || !header.startsWith("GIF"))
        return scan;
    scan.screen = QSize(quint8(header[6]) | (quint8(header[7]) << 8), quint8(header[8]) | (quint8(header[9]) << 8));
    if (!skipColourTable(device, quint8(header[10]))) {
        scan.brokenOff = true;
        return scan;
    }
    std::vector<int> &delays = scan.delays;

    int pending = -1; // the delay of the Graphic Control Extension before the next image
    scan.brokenOff = true;
    while (int(delays.size()) < maxFrames) {
        char introducer = 0;
        if (!device.getChar(&introducer))
            break;
        if (introducer == 0x21) { // an extension
            char label = 0;
            if (!device.getChar(&label))
                break;
            if (quint8(label) == 0xF9) {
                const QByteArray control = device.read(5); // length 4, packed, delay, transparent index
                if (control.size() != 5 || control[0] != 4)
                    break;
                pending = quint8(control[2]) | (quint8(control[3]) << 8);
            } else if (quint8(label) == 0xFF) {
                // An application's block: ours is read, any other skipped.
                char length = 0;
                if (!device.getChar(&length))
                    break;
                const QByteArray id = device.read(quint8(length)); // the name and its code
                if (id.size() != quint8(length))
                    break;
                if (id == gifMarkerApplication) {
                    if (!readSubBlocks(device, scan.marker))
                        break;
                    continue;
                }
            }
            if (!skipSubBlocks(device))
                break;
        } else if (introducer == 0x2C) { // an image
            const QByteArray descriptor = device.read(9);
            if (descriptor.size() != 9 || !skipColourTable(device, quint8(descriptor[8])) || device.skip(1) != 1)
                break;
            delays.push_back(pending);
            pending = -1;
            if (!skipSubBlocks(device))
                break;
        } else {
            scan.brokenOff = introducer != 0x3B; // the trailer, or no GIF block
            break;
        }
    }
    if (int(delays.size()) >= maxFrames)
        scan.brokenOff = false; // not looked at beyond
    return scan;
}

} // namespace ledterm
