#include "window/anim/animationdocument.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace ledterm {
namespace {

// One edit of the strip, kept as the whole strip before and after: a strip is small, and
// a command that holds both states needs nothing else to undo itself.
class StripEdit : public QUndoCommand {
public:
    StripEdit(AnimationDocument &document, Animation before, Animation after, const QString &text)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo() override { m_document.restore(m_before); }
    void redo() override { m_document.restore(m_after); }

private:
    AnimationDocument &m_document;
    Animation m_before;
    Animation m_after;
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
    // push() runs redo(), which shows the new strip.
    m_undo.push(new StripEdit(*this, m_animation, std::move(after), QStringLiteral("Animace: ") + text));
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

void AnimationDocument::restore(const Animation &animation)
{
    m_animation = animation;
    emit changed();
}

} // namespace ledterm
