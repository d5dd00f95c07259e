#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ledterm {

class AnimationDocument;

// "Uložit změny animace?" before a close that would drop frames not saved: Uložit saves
// (a cancelled or failed save keeps everything open), Zahodit lets the close go on and
// asks no more about these frames, Zrušit keeps everything open. Asked without a loop of
// its own, so the player and the poll run on meanwhile.
class CloseQuestion : public QObject {
    Q_OBJECT
public:
    // Saves the strip, asking where when no file is known; true once saved.
    using Save = std::function<bool()>;

    CloseQuestion(AnimationDocument &document, Save save, QWidget *window);

    // True when the close may go on now. Otherwise asks over the window and runs goOn once
    // the user has let it go; a close asked for while the question shows only raises it.
    bool mayClose(std::function<void()> goOn);
    // The question while it shows.
    QMessageBox *box() const { return m_box; }

private:
    AnimationDocument &m_document;
    Save m_save;
    QWidget *m_window;
    QPointer<QMessageBox> m_box;
};

} // namespace ledterm
