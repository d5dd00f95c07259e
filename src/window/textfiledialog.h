#pragma once

#include <QString>

class QWidget;

namespace ledterm {

// Where the grid's and the animation's text files are saved: the platform's dialog with
// their filter; a name typed without ".txt" gets it, so the open dialog shows the file.
QString askForTextFileToSave(QWidget *parent, const QString &caption, const QString &directory,
                             const QString &filter);

} // namespace ledterm
