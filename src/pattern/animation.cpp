/*
 * Edits a strip of frames with one selected, and reduces the difference between two strips to the
 * run that changed, so that an edit can be replayed or taken back. The edits that can fail return
 * false before they touch anything. changeBetween makes a StripChange from two whole strips; apply
 * and revert splice one side of it over the other without comparing contents, so a row of changes
 * must be reverted newest first. framesProblem checks bare Frames, which may be empty or hold
 * times out of bounds.
 */
#include "animation.h"

#include "words/czechnumber.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace ledterm {

int boundedFrameMs(int ms)
{
    return std::clamp(ms, frameMinMs, frameMaxMs);
}

Animation::Animation()
    : m_frames{Frame{Pattern{}, frameDefaultMs}}
{
}

bool Animation::add(const Pattern &columns, int ms)
{
    if (size() >= animationMaxFrames)
        return false;
    // With frame 2 selected the new one lands at index 3, and the increment below moves the
    // selection onto it.
    m_frames.insert(m_frames.begin() + m_selected + 1, Frame{columns, boundedFrameMs(ms)});
    ++m_selected;
    return true;
}

bool Animation::duplicate()
{
    const Frame copy = current();
    return add(copy.columns, copy.ms);
}

bool Animation::remove()
{
    if (size() == 1)
        return false;
    m_frames.erase(m_frames.begin() + m_selected);
    // The index already names the frame that followed the erased one; only a removed last frame
    // needs the pull back: of 3 frames with 2 selected, min(2, 1) gives 1.
    m_selected = std::min(m_selected, size() - 1);
    return true;
}

bool Animation::moveLeft()
{
    if (m_selected == 0)
        return false;
    std::swap(m_frames[size_t(m_selected)], m_frames[size_t(m_selected - 1)]);
    --m_selected;
    return true;
}

bool Animation::moveRight()
{
    if (m_selected == size() - 1)
        return false;
    std::swap(m_frames[size_t(m_selected)], m_frames[size_t(m_selected + 1)]);
    ++m_selected;
    return true;
}

bool Animation::select(int index)
{
    if (index < 0 || index >= size())
        return false;
    m_selected = index;
    return true;
}

void Animation::setPattern(const Pattern &columns)
{
    m_frames[size_t(m_selected)].columns = columns;
}

void Animation::setMs(int ms)
{
    m_frames[size_t(m_selected)].ms = boundedFrameMs(ms);
}

bool Animation::replaceAll(const Frames &frames)
{
    if (frames.empty() || frames.size() > size_t(animationMaxFrames))
        return false;
    m_frames = frames;
    // The bounds are applied to the strip's own copy, so the caller's frames keep their times.
    for (Frame &f : m_frames)
        f.ms = boundedFrameMs(f.ms);
    m_selected = 0;
    return true;
}

namespace {

// Puts the frames of with in place of count frames from at on; at + count must not pass the end.
void splice(Frames &frames, int at, size_t count, const Frames &with)
{
    const auto from = frames.begin() + at;
    // In place when the sizes match: a time changed on a long strip moves nothing.
    if (count == with.size()) {
        std::copy(with.begin(), with.end(), from);
        return;
    }
    frames.erase(from, from + std::ptrdiff_t(count));
    // The erase invalidated from, so the position is worked out again from begin().
    frames.insert(frames.begin() + at, with.begin(), with.end());
}

} // namespace

void Animation::apply(const StripChange &change)
{
    // Only the size of before matters here: it says how many frames give way to after.
    splice(m_frames, change.at, change.before.size(), change.after);
    m_selected = change.selectedAfter;
}

void Animation::revert(const StripChange &change)
{
    splice(m_frames, change.at, change.after.size(), change.before);
    m_selected = change.selectedBefore;
}

StripChange changeBetween(const Animation &before, const Animation &after)
{
    const Frames &a = before.frames();
    const Frames &b = after.frames();
    const size_t shorter = std::min(a.size(), b.size());
    size_t head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    // The tail may not reach into the head: [A, B] to [A, A, B] is one A put in.
    size_t tail = 0;
    // In that example head is 1, so tail stops at 1 and the change is nothing before, one A after,
    // at 1. Without the bound the two would overlap and the ranges below would run backwards.
    // Equal strips give two empty runs.
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return {int(head), Frames(a.begin() + std::ptrdiff_t(head), a.end() - std::ptrdiff_t(tail)),
            Frames(b.begin() + std::ptrdiff_t(head), b.end() - std::ptrdiff_t(tail)), before.selected(),
            after.selected()};
}

QString framesProblem(const Frames &frames)
{
    if (frames.empty())
        return QStringLiteral("animace nemá žádný snímek");
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].ms < frameMinMs || frames[i].ms > frameMaxMs)
            return QStringLiteral("snímek %1: čas %2 ms je mimo %3 až %4")
                .arg(i + 1)
                .arg(czechNumber(frames[i].ms))
                .arg(czechNumber(frameMinMs))
                .arg(czechNumber(frameMaxMs));
    }
    return {};
}

} // namespace ledterm
