// The receive drain: the box's text is the decoding of exactly the bytes given, code page
// 1250 as the system's converter reads it (NUL and the five undefined bytes shown as
// U+FFFD), a carriage return a line break, a line feed nothing; and the listener gets the
// bytes themselves.
#include "window/receivebox.h"
#include "recordingcomlink.h"
#include "require.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>

#include <cstdint>

using namespace ledterm;

namespace {

QString codePage; // the converter's character for each byte

QString expectedText(const QByteArray &bytes)
{
    QString text;
    for (char c : bytes) {
        const auto byte = quint8(c);
        if (byte == '\r') {
            text += u'\n';
        } else if (byte != '\n') {
            const bool undefined = byte == 0 || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90
                                   || byte == 0x98;
            text += undefined ? QChar(0xFFFD) : codePage.at(byte);
        }
    }
    return text;
}

QPlainTextEdit *box;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    QStringDecoder decoder("windows-1250");
    require(decoder.isValid(), "no code page 1250 converter");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    codePage = decoder.decode(all);
    require(codePage.size() == 256, "the converter does not give one character per byte");
    box = new QPlainTextEdit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    test::RecordingComLink link;
    ReceiveBox log(link, box);
    QByteArray heard;
    log.setReceivedListener([&heard](QByteArrayView got, ArrivalTime) { heard.append(got); });
    log.clear();
    // Given in two parts, so a line end may fall at a drain's edge.
    const qsizetype half = bytes.size() / 2;
    link.receive(bytes.left(half));
    log.drain();
    link.receive(bytes.mid(half));
    while (!link.incoming.empty())
        log.drain();
    require(log.receivedCode() == -1, "ReceivedCode is not -1 after the last byte");
    require(heard == bytes, "the listener did not get every byte, in order");
    // The raw text: toPlainText() would turn a no-break space (0xA0) into a plain one.
    QString shown = box->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, u'\n');
    require(shown == expectedText(bytes), "the box does not hold the bytes given");
    return 0;
}
