#include "app/assembly.h"
#include "window/grid/gridmenu.h"
#include "window/help/helpwindow.h"
#include "window/terminal.h"
#include "recordingcomlink.h"
#include "xinput.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace ledterm;
using ledterm::test::RecordingComLink;
using ledterm::test::xdotool;

namespace {

// Each entry of the list as "heading / … / caption | keys".
QStringList entriesOf(const QTreeWidget *list)
{
    QStringList out;
    const std::function<void(const QTreeWidgetItem *, const QString &)> walk = [&](const QTreeWidgetItem *item,
                                                                                   const QString &path) {
        const QString here = path.isEmpty() ? item->text(0) : path + QStringLiteral(" / ") + item->text(0);
        if (item->childCount() == 0)
            out << here + QStringLiteral(" | ") + item->text(1);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), here);
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i), QString());
    return out;
}

} // namespace

// F1 by a real key: the help lists every menu entry and key of the windows there are, read
// from their actions, so an action added to a menu is listed too.
class HelpXTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void f1ListsTheMenusAndKeys()
    {
        RecordingComLink link;
        Assembly app(link);
        Terminal &window = app.window();
        // An entry no one has heard of: the help knows it from the menu alone.
        QAction *added = app.grid().menu()->addAction(QStringLiteral("Zkušební položka"));
        added->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
        QVERIFY(ledterm::test::showForRealInput(&window));

        xdotool(QStringLiteral("xdotool key F1"));
        HelpWindow *help = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((help = window.findChild<HelpWindow *>()) && help->isVisible(), 10000);
        const QString main = window.windowTitle();
        const QString grid = main + QStringLiteral(" / Mřížka (pravé tlačítko) / ");
        QStringList entries = entriesOf(help->list());
        for (const QString &expected :
             {grid + "Odeslat obrazec do displeje | F5", grid + "Připravit displej | F6",
              grid + "Kopírovat jako / čísla | Ctrl+Shift+C", grid + "Zkušební položka | Ctrl+Alt+J",
              grid + "Znovu | Ctrl+Shift+Z, Ctrl+Y", grid + "Animace… | Ctrl+Shift+A",
              main + " / Okno příjmu (pravé tlačítko) / Záznam komunikace… | Ctrl+L",
              main + " / Okno příjmu (pravé tlačítko) / Uložit přijatý text… | ",
              main + " / Stavový řádek (pravé tlačítko) / Po odpojení připojit znovu | ",
              main + " / Klávesy okna / Nápověda: nabídky a klávesy | F1"})
            QVERIFY2(entries.contains(expected),
                     qPrintable(expected + QStringLiteral("\nnot in:\n") + entries.join(u'\n')));
        // A key is listed once, in its menu, not again among the window's keys.
        QCOMPARE(entries.filter(QStringLiteral("| F5")).size(), 1);
        // The text boxes' own menus write their keys into the caption after a tab: they
        // stand under "Klávesy" all the same, and no caption holds one.
        for (const QString &section : {QStringLiteral(" / Okno příjmu (pravé tlačítko) / "),
                                       QStringLiteral(" / Stavový řádek (pravé tlačítko) / ")}) {
            const QStringList copies = entries.filter(main + section)
                                           .filter(QRegularExpression(QStringLiteral(" \\| Ctrl\\+C$")));
            QVERIFY2(copies.size() == 1, qPrintable(entries.filter(main + section).join(u'\n')));
        }
        QVERIFY2(entries.filter(QStringLiteral("\t")).isEmpty(),
                 qPrintable(entries.filter(QStringLiteral("\t")).join(u'\n')));
        // The order of work stands above the list.
        const auto *steps = help->findChild<QLabel *>(QStringLiteral("helpSteps"));
        QVERIFY(steps && steps->isVisible());
        for (const char *step : {"OTEVŘÍT COM", "(F6)", "(F5)", "(F7)", "Animace…"})
            QVERIFY2(steps->text().contains(QString::fromUtf8(step)), step);
        // No window that is not open yet.
        QCOMPARE(help->list()->topLevelItemCount(), 1);

        // The session log opened by its key, F1 from there lists it too, and what changed.
        added->setText(QStringLiteral("Přejmenovaná položka"));
        xdotool(QStringLiteral("xdotool windowfocus --sync %1 key ctrl+l").arg(window.winId()));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() && QApplication::activeWindow() != &window
                                     && QApplication::activeWindow() != help,
                                 10000);
        const QString logTitle = QApplication::activeWindow()->windowTitle();
        xdotool(QStringLiteral("xdotool key F1"));
        QTRY_COMPARE_WITH_TIMEOUT(help->list()->topLevelItemCount(), 2, 10000);
        QCOMPARE(window.findChildren<HelpWindow *>().size(), 1); // the one made at the first F1
        entries = entriesOf(help->list());
        QVERIFY2(entries.contains(grid + "Přejmenovaná položka | Ctrl+Alt+J"), qPrintable(entries.join(u'\n')));
        QVERIFY2(entries.contains(logTitle + QStringLiteral(" / Klávesy okna / Kopírovat vybrané záznamy | Ctrl+C")),
                 qPrintable(entries.join(u'\n')));

        // Esc, a real key, closes it.
        xdotool(QStringLiteral("xdotool windowfocus --sync %1 key Escape").arg(help->winId()));
        QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), 5000);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(HelpXTest)
#include "help_x_test.moc"
