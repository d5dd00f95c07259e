#pragma once

#include "pattern/codeexport.h"

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace ledterm {

// The forms of code for a board as menu entries, for the grid's picture and the strip's
// frames alike: copied to the clipboard, or saved into a file of the form's suffix.
class CodeMenu {
public:
    // What was made and where it went, or why not.
    struct Outcome {
        bool ok = false;
        QString text;   // for the notice
        QString detail; // the system's words, when a file could not be written
    };
    // Makes the code in a form; an empty text and the reason when it cannot.
    using Make = std::function<AnimationExport(const CodeFormat &format)>;
    // Asks where to save code of a form; empty when cancelled.
    using Chooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                          const CodeFormat &format)>;
    using Tell = std::function<void(const Outcome &outcome)>;

    // How the texts name what the code is made of: "obrazec", "obrazec", "Obrazec uložen";
    // "animace", "animaci", "Animace uložena".
    struct Words {
        QString what;
        QString whatSaved; // after "Uložit"
        QString saved;
    };
    CodeMenu(QWidget *window, Words words, Make make, Tell tell);

    // An entry for each form: copy puts the code on the clipboard; save asks for a file.
    // The entries are named prefix + the form's name ("copyCode-arduino").
    void addCopyEntries(QMenu *menu, const QString &namePrefix);
    void addSaveEntries(QMenu *menu, const QString &namePrefix);
    // Where save asks; the platform's dialog with the form's filter unless set otherwise.
    void setChooser(Chooser choose) { m_choose = std::move(choose); }

    void copy(const CodeFormat &format);
    void save(const CodeFormat &format);

private:
    QWidget *m_window;
    Words m_words;
    Make m_make;
    Tell m_tell;
    Chooser m_choose;
    QString m_directory; // of the last file saved
};

// The filter of a form's files in a file dialog: "Arduino (MAX7219) (*.ino);;Všechny soubory (*)".
QString codeFileFilter(const CodeFormat &format);

} // namespace ledterm
