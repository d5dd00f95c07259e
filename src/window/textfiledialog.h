#pragma once

#include <QString>

class QWidget;

namespace ledterm {

// Where the grid's and the animation's files are saved: the platform's dialog with their
// filter; a name typed without the suffix (".txt" for text) gets it, so that an open
// dialog and a file manager show the file for what it is.
QString askForTextFileToSave(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                             const QString &suffix = QStringLiteral("txt"));

} // namespace ledterm
