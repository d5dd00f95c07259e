// Makes the README's picture of a running text's effect: "Hi" in the narrow font wiped in
// and out, as "Text…" makes it, every frame on one sheet as "Uložit jako PNG…" saves a strip.
// Run by tools/make-pictures.sh: effect-picture OUT.png
#include "pattern/ledpicture.h"
#include "pattern/scrolltext.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: effect-picture OUT.png\n", stderr);
        return 2;
    }
    ledterm::ScrollOptions options;
    options.effect = ledterm::TextEffect::Wipe;
    options.font.face = ledterm::Typeface::Narrow;
    options.stepMs = 60;
    options.holdMs = 800;
    const ledterm::Frames frames = ledterm::makeScrollFrames(QStringLiteral("Hi"), options).frames;
    return ledterm::sheetPicture(frames).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
