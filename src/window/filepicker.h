#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ledterm {

// Where a feature's files come from and go to: its open and save dialogs (the platform's
// with the feature's filter, unless set otherwise), each starting in the folder of the file
// last chosen. The start every file action shares: ask, stop on a cancel, keep the folder.
class FilePicker {
public:
    // Asks for a file; an empty string when the user cancels.
    using Chooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory)>;

    // Text files the filter names; a name saved without ".txt" gets it.
    explicit FilePicker(const QString &filter);
    // The filter made when a dialog asks for it (a list of formats that costs loading
    // plugins to know).
    explicit FilePicker(std::function<QString()> filter);

    void setChoosers(Chooser open, Chooser save);
    void setOpenChooser(Chooser open) { m_open = std::move(open); }

    // The path the user chose, or an empty string when they cancelled.
    QString open(QWidget *parent, const QString &caption) { return ask(m_open, parent, caption); }
    QString save(QWidget *parent, const QString &caption) { return ask(m_save, parent, caption); }

private:
    QString ask(const Chooser &chooser, QWidget *parent, const QString &caption);

    Chooser m_open;
    Chooser m_save;
    QString m_directory;
};

} // namespace ledterm
