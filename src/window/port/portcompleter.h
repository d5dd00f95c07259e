#pragma once

#include "serial/portsuggestions.h"

#include <QObject>

class QAbstractItemView;
class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace ledterm {

// Offers the settings text that last opened a port, then the serial ports that exist,
// each with the box's line settings, as completions of the settings box. The ports are
// listed only when the user asks for suggestions (Down, or typing), once per visit of
// the focus: listing them makes Qt open each built-in port whose driver is serial8250
// (to ask TIOCGSERIAL whether a UART is there), which toggles its modem lines. The
// box's text changes only when the user picks an entry, and a click beside the list
// closes it and still goes where it was aimed. The list covers none of the window's
// buttons, and goes away once the text typed is the one suggestion left.
class PortCompleter : public QObject {
    Q_OBJECT
public:
    PortCompleter(QLineEdit *box, PortLister lister);

    void setLister(PortLister lister) { m_lister = std::move(lister); }

    // The role that holds the text an entry puts into the box; the shown text adds the
    // adapter's description.
    static constexpr int settingsTextRole = Qt::UserRole + 1;
    static constexpr int descriptionRole = Qt::UserRole + 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void make();
    // Makes the completer first; every use of the list and its model starts here.
    void refreshIfStale();
    void popUp();
    QAbstractItemView *list();
    bool passClickOn(QEvent *event);

    static constexpr int gap = 4; // between the list and a button beside it

    QLineEdit *m_box;
    PortLister m_lister;
    QStandardItemModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
    QAbstractItemView *m_list = nullptr; // the completer's, once made
    bool m_stale = true;
    QString m_lineSettings; // of the box's text when the focus came
};

} // namespace ledterm
