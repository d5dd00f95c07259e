/*
 * Lets a close go on at once when the document has nothing unsaved, and otherwise opens a question
 * and answers false. The caller's goOn is kept in the box's finished handler and runs later from
 * the event loop, after a successful save or a discard.
 */
#include "window/anim/closequestion.h"

#include "window/anim/animationdocument.h"

#include <QMessageBox>
#include <QPushButton>

namespace ledterm {

CloseQuestion::CloseQuestion(AnimationDocument &document, Save save, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_save(std::move(save))
    , m_window(window)
{
}

bool CloseQuestion::mayClose(std::function<void()> goOn)
{
    if (!m_document.unsaved())
        return true;
    // The pointer clears itself when the box is deleted on closing, so a later close asks anew.
    // While the box stands, a second caller's goOn is dropped and the first one's runs.
    if (m_box) {
        m_box->raise();
        m_box->activateWindow();
        return false;
    }
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Animace"),
                                QStringLiteral("Uložit změny animace?"),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box->setObjectName(QStringLiteral("closeQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Save)->setText(QStringLiteral("&Uložit"));
    box->button(QMessageBox::Discard)->setText(QStringLiteral("&Zahodit"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Z&rušit"));
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    // The answer comes once the box has gone, so that a save's dialog and the close that
    // follows do not start inside the box's own click.
    connect(box, &QMessageBox::finished, this, [this, box, goOn = std::move(goOn)] {
        // Read now and passed on by value: the box deletes itself and may be gone when the queued
        // part runs.
        const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
        QMetaObject::invokeMethod(
            this,
            [this, answer, goOn] {
                if (answer == QMessageBox::Save && !m_save())
                    return; // the save says why in the window's notice
                if (answer == QMessageBox::Discard)
                    m_document.settle();
                if (answer == QMessageBox::Save || answer == QMessageBox::Discard)
                    goOn();
            },
            Qt::QueuedConnection);
    });
    m_box = box;
    box->open();
    return false;
}

} // namespace ledterm
