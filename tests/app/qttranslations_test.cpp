#include "app/assembly.h"
#include "app/qttranslations.h"
#include "recordingcomlink.h"
#include "window/log/sessionlogcontroller.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace ledterm;
using ledterm::test::RecordingComLink;

namespace {

QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << a->text();
    return out;
}

} // namespace

// Qt's own parts of the window speak Czech once the translations are installed as main()
// installs them, whatever the locale the test runs in.
class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(installQtCzech(*qApp));
    }

    void theReceiveBoxMenuIsCzech()
    {
        RecordingComLink link;
        Assembly app(link);
        const std::unique_ptr<QMenu> menu(app.log().receiveBoxMenu(QPoint(2, 2)));
        QCOMPARE(captions(menu.get()), QStringList({"&Kopírovat\tCtrl+C", "", "Vybrat vše\tCtrl+A", "",
                                                    "Uložit přijatý text…", "Vymazat", "Záznam komunikace…"}));
    }

    // The buttons of Qt's message boxes and its own file dialog (where the desktop offers
    // none of its own).
    void dialogsAreCzech()
    {
        const QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Uložit"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Ano"));
        QFileDialog dialog(nullptr, QStringLiteral("Uložit obrazec"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Název &souboru:")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(QStringLiteral("Hledat v:")), qPrintable(labels.join(u'|')));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qttranslations_test.moc"
