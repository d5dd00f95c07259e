#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace ledterm {

// F1: the order of work in a few lines, then every menu entry and key of each window, read
// from the actions themselves each time it shows, so that it lists what the windows offer
// now, never a copy that goes stale. Esc closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // A window's part: its keys are the actions with a shortcut on it and its widgets; a
    // window made only when first opened gives nothing until then.
    using WindowSource = std::function<QWidget *()>;
    // A menu built when it pops up is built for the list, and deleted after it.
    using MenuSource = std::function<QMenu *()>;

    explicit HelpWindow(QWidget *parent = nullptr);

    void addWindow(const WindowSource &window);
    // A menu of the window before it, under the heading given (where a person finds it).
    void addMenu(const QString &heading, QMenu *menu);
    void addMenu(const QString &heading, const MenuSource &build);

    QTreeWidget *list() const { return m_list; }
    // Reads the actions again.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Menu {
        QString heading;
        QPointer<QMenu> menu;
        MenuSource build;
    };
    struct Part {
        WindowSource window;
        std::vector<Menu> menus;
    };

    void addEntries(QTreeWidgetItem *parent, const QMenu *menu, QList<const QAction *> &listed);

    QTreeWidget *m_list;
    std::vector<Part> m_parts;
};

// The action's caption as a person reads it, without its mnemonic's "&".
QString actionCaption(const QAction *action);
// Its keys as the platform writes them, "Ctrl+Shift+Z, Ctrl+Y".
QString actionKeys(const QAction *action);

} // namespace ledterm
