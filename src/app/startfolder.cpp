/*
 * On Windows, moves a process that started in the program's own folder to the user's Documents;
 * any other starting folder stays, and so does this one when Documents cannot be found or made.
 */
#include "app/startfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ledterm {

void leaveProgramFolder()
{
#ifdef Q_OS_WIN
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    if (QFileInfo(QDir::currentPath()).canonicalFilePath().compare(program, Qt::CaseInsensitive) != 0)
        return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        QDir::setCurrent(documents);
#endif
}

} // namespace ledterm
