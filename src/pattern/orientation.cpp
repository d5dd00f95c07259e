/*
 * Converts patterns between what is sent to a module and what it shows, for eight ways of mounting
 * it. One table gives each way its mirroring, its clockwise quarter turns and its texts, and every
 * lookup here reads that table. The two conversions undo each other because they apply the same
 * steps in opposite order.
 */
#include "orientation.h"

namespace ledterm {
namespace {

struct WayInfo {
    ModuleWay way;
    bool mirrored;
    int quarterTurns; // clockwise, after the mirroring
    const char16_t *name;
    const char16_t *caption;
};

constexpr WayInfo ways[] = {
    {ModuleWay::Normal, false, 0, u"normal", u"bez otočení"},
    {ModuleWay::Cw90, false, 1, u"cw90", u"otočeno o 90° doprava"},
    {ModuleWay::Cw180, false, 2, u"cw180", u"otočeno o 180°"},
    {ModuleWay::Cw270, false, 3, u"cw270", u"otočeno o 90° doleva"},
    {ModuleWay::Mirror, true, 0, u"mirror", u"zrcadleno"},
    {ModuleWay::MirrorCw90, true, 1, u"mirror-cw90", u"zrcadleno a otočeno o 90° doprava"},
    {ModuleWay::MirrorCw180, true, 2, u"mirror-cw180", u"zrcadleno a otočeno o 180°"},
    {ModuleWay::MirrorCw270, true, 3, u"mirror-cw270", u"zrcadleno a otočeno o 90° doleva"},
};

// A value that is not in the table falls back to the first entry, the plain way, so the reference
// returned is valid for any input.
const WayInfo &infoOf(ModuleWay way)
{
    for (const WayInfo &info : ways) {
        if (info.way == way)
            return info;
    }
    return ways[0];
}

Pattern turned(Pattern p, int quarterTurns)
{
    for (int i = 0; i < quarterTurns % 4; ++i)
        p = rotatedClockwise(p);
    return p;
}

} // namespace

QString moduleWayName(ModuleWay way)
{
    return QString::fromUtf16(infoOf(way).name);
}

// The match is exact, upper and lower case included; an unknown name gives nullopt rather than the
// plain way.
std::optional<ModuleWay> moduleWayFromName(QStringView name)
{
    for (const WayInfo &info : ways) {
        if (name == QStringView(info.name))
            return info.way;
    }
    return std::nullopt;
}

QString moduleWayCaption(ModuleWay way)
{
    return QString::fromUtf16(infoOf(way).caption);
}

Pattern shownBy(ModuleWay way, const Pattern &sent)
{
    const WayInfo &info = infoOf(way);
    return turned(info.mirrored ? mirroredHorizontally(sent) : sent, info.quarterTurns);
}

Pattern toSend(ModuleWay way, const Pattern &wanted)
{
    // Undone in the opposite order: the turn back first, then the mirror.
    const WayInfo &info = infoOf(way);
    // Four quarter turns make a full circle, so one turn is undone by three more. For no turns the
    // count is 4, which turned() reduces to 0.
    const Pattern unturned = turned(wanted, 4 - info.quarterTurns);
    return info.mirrored ? mirroredHorizontally(unturned) : unturned;
}

// The upper arm reaches column 6 and the lower one only column 5.
Pattern orientationTestFigure()
{
    // The F's stem in column 2, its arms in rows 1 and 4, a lone dot at the bottom right.
    return {0x00, 0x7F, 0x09, 0x09, 0x09, 0x01, 0x00, 0x80};
}

} // namespace ledterm
