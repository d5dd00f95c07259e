/*
 * Offers code in several forms from menus, made anew when an entry is chosen. An entry leads to
 * copy or save, which call the maker, put the text on the clipboard or in a file, and report
 * through the tell callback. A cancelled file dialog is the one path that reports nothing. The
 * folder last chosen is kept as the start of the next dialog.
 */
#include "window/codemenu.h"

#include "window/textfiledialog.h"

#include "files/safewrite.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

namespace ledterm {

QString codeFileFilter(const CodeFormat &format)
{
    return QStringLiteral("%1 (*.%2);;Všechny soubory (*)")
        .arg(format.captionText(), QString::fromLatin1(format.suffix));
}

CodeMenu::CodeMenu(QWidget *window, Words words, Make make, Tell tell)
    : m_window(window)
    , m_words(std::move(words))
    , m_make(std::move(make))
    , m_tell(std::move(tell))
    , m_choose([](QWidget *parent, const QString &caption, const QString &directory, const CodeFormat &format) {
        return askForTextFileToSave(parent, caption, directory, codeFileFilter(format),
                                    QString::fromLatin1(format.suffix));
    })
{
}

void CodeMenu::addCopyEntries(QMenu *menu, const QString &namePrefix)
{
    for (const CodeFormat &format : codeFormats()) {
        // The lambda holds its own copy of the form but only a pointer to this object, so the
        // CodeMenu has to outlive the menu, whose end drops the connection.
        QAction *action = menu->addAction(format.captionText(), menu, [this, format] { copy(format); });
        action->setObjectName(namePrefix + QString::fromLatin1(format.name));
    }
}

void CodeMenu::addSaveEntries(QMenu *menu, const QString &namePrefix)
{
    for (const CodeFormat &format : codeFormats()) {
        QAction *action = menu->addAction(format.captionText() + QStringLiteral("…"), menu,
                                          [this, format] { save(format); });
        action->setObjectName(namePrefix + QString::fromLatin1(format.name));
    }
}

void CodeMenu::copy(const CodeFormat &format)
{
    const AnimationExport code = m_make(format);
    const QString as = QStringLiteral("Kopírovat jako %1").arg(format.captionText());
    // Checked before the clipboard is touched, so a failure leaves there what the user had.
    if (!code.error.isEmpty()) {
        m_tell({false, as + QStringLiteral(": ") + code.error, {}});
        return;
    }
    QGuiApplication::clipboard()->setText(code.text);
    m_tell({true,
            QStringLiteral("%1 je ve schránce jako %2.")
                .arg(m_words.what.left(1).toUpper() + m_words.what.mid(1), format.captionText()),
            {}});
}

void CodeMenu::save(const CodeFormat &format)
{
    const QString as = QStringLiteral("Uložit %1 jako %2").arg(m_words.whatSaved, format.captionText());
    const QString path = m_choose(m_window, as, m_directory, format);
    if (path.isEmpty())
        return;
    // Kept even if making or writing the code then fails, so another try starts in the same
    // folder.
    m_directory = QFileInfo(path).absolutePath();
    const QString name = QFileInfo(path).fileName();
    const AnimationExport code = m_make(format);
    if (!code.error.isEmpty()) {
        m_tell({false, as + QStringLiteral(": ") + code.error, {}});
        return;
    }
    if (const auto problem = writeFileWhole(path, code.text.toUtf8())) {
        // All three values go in by one arg call, so a file name that itself holds "%3" is shown
        // as it is.
        m_tell({false, QStringLiteral("%1: %2: soubor nelze zapsat: %3").arg(as, name, problem->reason()),
                problem->detail});
        return;
    }
    m_tell({true, QStringLiteral("%1 jako %2 do „%3“.").arg(m_words.saved, format.captionText(), name), {}});
}

} // namespace ledterm
