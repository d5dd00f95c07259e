/*
 * Runs file dialogs through replaceable functions and remembers the folder of the file chosen,
 * which opening and saving share.
 */
#include "window/filepicker.h"

#include "window/textfiledialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ledterm {

FilePicker::FilePicker(const QString &filter)
    : FilePicker([filter] { return filter; })
{
}

// Both choosers hold a copy of the filter function and call it anew for each dialog.
FilePicker::FilePicker(std::function<QString()> filter)
    : m_open([filter](QWidget *parent, const QString &caption, const QString &directory) {
        return QFileDialog::getOpenFileName(parent, caption, directory, filter());
    })
    , m_save([filter](QWidget *parent, const QString &caption, const QString &directory) {
        return askForTextFileToSave(parent, caption, directory, filter());
    })
{
}

void FilePicker::setChoosers(Chooser open, Chooser save)
{
    m_open = std::move(open);
    m_save = std::move(save);
}

QString FilePicker::ask(const Chooser &chooser, QWidget *parent, const QString &caption)
{
    const QString path = chooser(parent, caption, m_directory);
    // A cancel leaves the folder as it was; before the first choice it is empty.
    if (!path.isEmpty())
        m_directory = QFileInfo(path).absolutePath();
    return path;
}

} // namespace ledterm
