#include "window/anim/animationdocument.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace ledterm {
namespace {

// One edit of the strip, kept as what it changed: a history of a thousand edits to a
// strip of thousands of frames holds the frames touched, not the strip each time.
class StripEdit : public QUndoCommand {
public:
    StripEdit(AnimationDocument &document, StripChange change, const QString &text)
        : QUndoCommand(text)
        , m_document(document)
        , m_change(std::move(change))
    {
    }
    void undo() override { m_document.restore(m_change, false); }
    void redo() override { m_document.restore(m_change, true); }

private:
    AnimationDocument &m_document;
    StripChange m_change;
};

bool sameStrip(const Animation &a, const Animation &b)
{
    return a.selected() == b.selected() && a.frames() == b.frames();
}

} // namespace

AnimationDocument::AnimationDocument(QUndoStack &undo, QObject *parent)
    : QObject(parent)
    , m_undo(undo)
{
}

bool AnimationDocument::edit(const QString &text, const std::function<bool(Animation &)> &edit)
{
    Animation after = m_animation;
    if (!edit(after) || sameStrip(after, m_animation))
        return false;
    // push() runs redo(), which makes the change and shows the new strip.
    m_undo.push(new StripEdit(*this, changeBetween(m_animation, after), QStringLiteral("Animace: ") + text));
    return true;
}

bool AnimationDocument::replace(const QString &text, const Frames &frames)
{
    if (!edit(text, [&frames](Animation &a) { return a.replaceAll(frames); }) && m_animation.frames() != frames)
        return false;
    emit replaced();
    return true;
}

void AnimationDocument::setPattern(const Pattern &columns)
{
    if (m_animation.current().columns == columns)
        return;
    m_animation.setPattern(columns);
    emit patternChanged(m_animation.selected());
}

void AnimationDocument::select(int index)
{
    if (index == m_animation.selected() || !m_animation.select(index))
        return;
    emit selectionChanged(index);
}

void AnimationDocument::restore(const StripChange &change, bool forward)
{
    if (forward)
        m_animation.apply(change);
    else
        m_animation.revert(change);
    emit changed();
}

void AnimationDocument::settle()
{
    m_settled = m_animation.frames();
}

bool AnimationDocument::unsaved() const
{
    const Frames &frames = m_animation.frames();
    if (m_settled)
        return frames != *m_settled;
    return frames.size() != 1 || frames.front().ms != frameDefaultMs;
}

} // namespace ledterm
