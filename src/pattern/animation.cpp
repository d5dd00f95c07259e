#include "animation.h"

#include <algorithm>
#include <utility>

namespace ledterm {

int boundedFrameMs(int ms)
{
    return std::clamp(ms, frameMinMs, frameMaxMs);
}

Animation::Animation() : m_frames{Frame{Pattern{}, frameDefaultMs}} {}

bool Animation::add(const Pattern &columns, int ms)
{
    if (size() >= animationMaxFrames)
        return false;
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
    for (Frame &f : m_frames)
        f.ms = boundedFrameMs(f.ms);
    m_selected = 0;
    return true;
}

} // namespace ledterm
