#pragma once

#include "pattern/animation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;

namespace ledterm {

// The strip the animation window edits, and its history: every edit of the strip goes on
// the shared undo stack as a command of its own; the selected frame's picture follows the
// grid without one, since the grid keeps its own history.
class AnimationDocument : public QObject {
    Q_OBJECT
public:
    explicit AnimationDocument(QUndoStack &undo, QObject *parent = nullptr);

    const Animation &animation() const { return m_animation; }

    // Changes the strip as edit does and puts it on the history under text; false, and
    // nothing is recorded, when edit changed nothing or said no.
    bool edit(const QString &text, const std::function<bool(Animation &)> &edit);
    // Every frame gives way to frames (a file, a picture), recorded under text; false, and
    // nothing changes, for none or too many. The strip is these frames then (also when it
    // was already), and told as replaced.
    bool replace(const QString &text, const Frames &frames);
    // The selected frame shows pattern; not recorded.
    void setPattern(const Pattern &columns);
    // Selects frame index; not recorded, as a click is not an edit.
    void select(int index);
    // Makes a change again (forward) or takes it back; the undo stack's commands call it.
    void restore(const StripChange &change, bool forward);

    // The frames as they are now are nothing to ask about on a close: they were just saved
    // or opened, or the user chose to drop their changes.
    void settle();
    // The frames differ from those settled last. Compared by content, so undoing back to a
    // saved strip is unsaved no more, whatever the shared history holds between. Before
    // anything was settled, one frame of the first time is only the grid's own picture.
    bool unsaved() const;

signals:
    // Frames, their order, times or the selection changed.
    void changed();
    // Only the selection changed.
    void selectionChanged(int index);
    // Only the selected frame's picture changed.
    void patternChanged(int index);
    // The strip was replaced whole: what was said about the frames before is void.
    void replaced();

private:
    QUndoStack &m_undo;
    Animation m_animation;
    std::optional<Frames> m_settled;
};

} // namespace ledterm
