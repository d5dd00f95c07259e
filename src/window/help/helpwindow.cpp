/*
 * Shows fixed working steps above a tree of windows, their menus and their keys. addWindow and
 * addMenu only note where things come from; refresh asks those sources and fills the tree anew,
 * and showEvent runs it. A menu belongs to the window added last, so addWindow must come before
 * its menus. The actions that a window's menus list are remembered while that window is read, so
 * that its closing group of keys leaves them out.
 */
#include "window/help/helpwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ledterm {

QString actionCaption(const QAction *action)
{
    // A text box's own menu writes its keys after a tab, in the caption.
    QString text = action->text().section(u'\t', 0, 0);
    // "&&" stands for a "&" itself; a lone "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // Only lone ampersands are left by now: "Uložit && &zavřít" ends as "Uložit & zavřít".
    // Removing them before the pairs were put aside would lose both.
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Shortcuts set on the action win; without them the text after the first tab is taken, which is
// empty when there is no tab.
QString actionKeys(const QAction *action)
{
    QStringList keys;
    for (const QKeySequence &key : action->shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    if (keys.isEmpty())
        return action->text().section(u'\t', 1);
    return keys.join(QStringLiteral(", "));
}

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Nápověda: nabídky a klávesy"));
    m_list->setObjectName(QStringLiteral("helpList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Položka"), QStringLiteral("Klávesy")});
    m_list->setAccessibleName(QStringLiteral("Nabídky a klávesy oken"));
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The order of work first: the keys alone do not say where to begin.
    auto *steps = new QLabel(QStringLiteral(
        "Postup:\n"
        "1. Do pole NAVOLENÝ SÉRIOVÝ PORT napište port (šipka dolů nabídne porty) a klikněte na OTEVŘÍT COM.\n"
        "2. Připravit displej (F6): displej se zapne a nastaví.\n"
        "3. Kreslete v mřížce; nástroje má nabídka pravého tlačítka.\n"
        "4. Odeslat obrazec do displeje (F5), nebo Odesílat změny hned (F7): každá změna odejde hned.\n"
        "5. Animace… (Ctrl+Shift+A): snímky, jejich přehrávání v displeji a běžící text."));
    steps->setObjectName(QStringLiteral("helpSteps"));
    steps->setWordWrap(true);
    steps->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(steps);
    layout->addWidget(m_list, 1);
    auto *close = new QAction(QStringLiteral("Zavřít nápovědu"), this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    resize(560, 640);
}

// The source is kept, not called, so the window may be made later than this.
void HelpWindow::addWindow(const WindowSource &window)
{
    m_parts.push_back({window, {}});
}

// The menu stays its owner's: the QPointer turns null when it is deleted, and refresh then passes
// over it.
void HelpWindow::addMenu(const QString &heading, QMenu *menu)
{
    Q_ASSERT(!m_parts.empty());
    m_parts.back().menus.push_back({heading, menu, {}});
}

// The null menu tells refresh to call build, and that the result is its own to delete.
void HelpWindow::addMenu(const QString &heading, const MenuSource &build)
{
    Q_ASSERT(!m_parts.empty());
    m_parts.back().menus.push_back({heading, nullptr, build});
}

void HelpWindow::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

// Goes down into submenus to any depth. An entry left out takes its submenu with it and does not
// get into listed.
void HelpWindow::addEntries(QTreeWidgetItem *parent, const QMenu *menu, QList<const QAction *> &listed)
{
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || actionCaption(action).isEmpty())
            continue;
        listed << action;
        auto *item = new QTreeWidgetItem(parent, {actionCaption(action), actionKeys(action)});
        if (const QMenu *sub = action->menu())
            addEntries(item, sub, listed);
    }
}

void HelpWindow::refresh()
{
    m_list->clear();
    for (const Part &part : m_parts) {
        QWidget *window = part.window();
        if (!window)
            continue;
        auto *top = new QTreeWidgetItem(m_list, {window->windowTitle()});
        // New for each window, so an action that two windows share is listed under both.
        QList<const QAction *> listed;
        for (const Menu &menu : part.menus) {
            QMenu *built = menu.menu ? menu.menu.data() : (menu.build ? menu.build() : nullptr);
            if (!built)
                continue;
            auto *heading = new QTreeWidgetItem(top, {menu.heading});
            addEntries(heading, built, listed);
            // The tree holds its own texts, so the built menu can go at once. Pointers to its
            // actions may stay in listed, where they are only compared, never followed.
            if (!menu.menu)
                delete built;
        }
        // The window's keys that no menu shows: on the window and on its widgets, not on
        // a window of its own that lies inside it.
        auto *keys = new QTreeWidgetItem(top, {QStringLiteral("Klávesy okna")});
        QList<QWidget *> widgets{window};
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->window() == window)
                widgets << child;
        }
        for (const QWidget *widget : widgets) {
            for (const QAction *action : widget->actions()) {
                if (action->shortcuts().isEmpty() || actionCaption(action).isEmpty() || listed.contains(action)
                    || qobject_cast<const QMenu *>(widget))
                    continue;
                // One action can sit on several widgets; noting it here lists it once.
                listed << action;
                new QTreeWidgetItem(keys, {actionCaption(action), actionKeys(action)});
            }
        }
        // Deleting an item also takes it out of its parent.
        if (keys->childCount() == 0)
            delete keys;
    }
    m_list->expandToDepth(1); // the windows and their menus; a submenu opens on a click
}

} // namespace ledterm
