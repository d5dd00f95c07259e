#pragma once

#include "frame.h"

#include <QString>

namespace ledterm {

// How long a frame may stay: 10 ms is already faster than the eye follows, a minute
// longer than anyone watches one picture.
inline constexpr int frameMinMs = 10;
inline constexpr int frameMaxMs = 60000;
inline constexpr int frameDefaultMs = 200;
// Far more than anyone draws by hand, few enough that a list of them stays quick.
inline constexpr int animationMaxFrames = 10000;

// A frame time brought into frameMinMs..frameMaxMs.
int boundedFrameMs(int ms);

// Why frames cannot be written out as a picture or as code: none at all, or a time outside
// the strip's bounds (every form keeps a time in 16 bits, far outside them); empty when they can.
QString framesProblem(const Frames &frames);

struct StripChange;

// The strip of frames an animation window edits, and which of them is selected. It never
// holds fewer than one frame: a new strip has one dark frame of frameDefaultMs, and the
// last frame cannot be deleted, so there is always a selected frame to show and edit.
// Times given to it are brought into bounds; it never holds more than animationMaxFrames.
class Animation {
public:
    Animation();

    const Frames &frames() const { return m_frames; }
    int size() const { return int(m_frames.size()); }
    int selected() const { return m_selected; }
    const Frame &current() const { return m_frames[size_t(m_selected)]; }

    // Inserts a frame after the selected one and selects it; false when the strip is full.
    bool add(const Pattern &columns, int ms);
    // A copy of the selected frame after it, selected; false when the strip is full.
    bool duplicate();
    // Deletes the selected frame and selects the one that took its place (the new last one
    // when it was last); false, and nothing changes, when it is the only frame.
    bool remove();
    // The selected frame changes places with its neighbour and stays selected; false at
    // the end it would leave.
    bool moveLeft();
    bool moveRight();
    // False, and the selection stays, when index is not a frame.
    bool select(int index);
    void setPattern(const Pattern &columns);
    void setMs(int ms);
    // Replaces every frame and selects the first; false, and nothing changes, when there
    // are none or more than animationMaxFrames.
    bool replaceAll(const Frames &frames);

    // The strip as a change left it, or as it found it; the strip must be the one the
    // change was taken from (or to).
    void apply(const StripChange &change);
    void revert(const StripChange &change);

private:
    Frames m_frames;
    int m_selected = 0;
};

// What an edit changed in a strip and no more, so that a long history of small edits to a
// long strip stays small: from frame `at` on, the frames `before` gave way to `after`; and
// the selection on either side.
struct StripChange {
    int at = 0;
    Frames before;
    Frames after;
    int selectedBefore = 0;
    int selectedAfter = 0;
};

// The frames that differ between two strips, found from either end: a frame's time is one
// frame, a move two, an insertion none before and one after.
StripChange changeBetween(const Animation &before, const Animation &after);

} // namespace ledterm
