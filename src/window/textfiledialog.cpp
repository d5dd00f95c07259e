/*
 * Runs a modal save dialog and hands back the chosen path; nothing is written to disk here.
 */
#include "window/textfiledialog.h"

#include <QFileDialog>

namespace ledterm {

QString askForTextFileToSave(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                             const QString &suffix)
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Cancelling gives a null QString, which isEmpty() reports as empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace ledterm
