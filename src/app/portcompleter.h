#pragma once

#include "serial/portsuggestions.h"

#include <QObject>

class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace ledterm {

// Offers the serial ports that exist, each with the box's current line settings, as
// completions of the settings box. The list is read afresh whenever the box takes the
// focus; the box's text changes only when the user picks an entry. The Down key shows
// the whole list.
class PortCompleter : public QObject {
    Q_OBJECT
public:
    PortCompleter(QLineEdit *box, PortLister lister);

    void setLister(PortLister lister) { m_lister = std::move(lister); }

    // The role that holds the text an entry puts into the box; the shown text adds the
    // adapter's description.
    static constexpr int settingsTextRole = Qt::UserRole + 1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QLineEdit *m_box;
    PortLister m_lister;
    QStandardItemModel *m_model;
    QCompleter *m_completer;
};

} // namespace ledterm
