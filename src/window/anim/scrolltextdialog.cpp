#include "window/anim/scrolltextdialog.h"

#include "words/czechcount.h"
#include "words/textcut.h"
#include "pattern/animation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace ledterm {

ScrollTextDialog::ScrollTextDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_stepMs(new QSpinBox(this))
    , m_direction(new QComboBox(this))
    , m_gap(new QSpinBox(this))
    , m_font(new QComboBox(this))
    , m_proportional(new QCheckBox(QStringLiteral("&Proporcionálně"), this))
    , m_placement(new QComboBox(this))
    , m_cutNote(new QLabel(this))
    , m_storedFont(QStringLiteral("animation/textFont"), QStringLiteral("wide"))
{
    setObjectName(QStringLiteral("scrollTextDialog"));
    setWindowTitle(QStringLiteral("Běžící text"));
    m_text->setObjectName(QStringLiteral("scrollText"));
    // Not the line's own maximum length: that cuts a paste silently, and in the middle of a
    // character when it falls there.
    m_cutNote->setObjectName(QStringLiteral("scrollTextCut"));
    m_cutNote->setWordWrap(true);
    m_cutNote->hide();
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        const qsizetype kept = wholeCharactersWithin(text, maxScrollTextLength);
        if (kept == text.size())
            return;
        const int cursor = std::min(m_text->cursorPosition(), int(kept));
        m_text->setText(text.left(kept));
        m_text->setCursorPosition(cursor);
        m_cutNote->setText(QStringLiteral("Text byl zkrácen na prvních %1, delší běžící text být nemůže.")
                               .arg(czechCount(text.left(kept).toUcs4().size(), CzechNoun::Character)));
        m_cutNote->show();
    });
    m_text->setPlaceholderText(QStringLiteral("Příliš žluťoučký kůň"));
    m_stepMs->setObjectName(QStringLiteral("scrollStepMs"));
    m_stepMs->setRange(frameMinMs, frameMaxMs);
    m_stepMs->setValue(ScrollOptions{}.stepMs);
    m_stepMs->setSuffix(QStringLiteral(" ms"));
    m_direction->setObjectName(QStringLiteral("scrollDirection"));
    m_direction->addItem(QStringLiteral("zprava doleva"), int(ScrollDirection::RightToLeft));
    m_direction->addItem(QStringLiteral("zleva doprava"), int(ScrollDirection::LeftToRight));
    m_gap->setObjectName(QStringLiteral("scrollGap"));
    m_gap->setRange(0, maxLetterGap);
    m_gap->setValue(ScrollOptions{}.letterGap);
    // "1 sloupec", "2 sloupce", "5 sloupců": the suffix follows the number.
    const auto gapSuffix = [this](int gap) { m_gap->setSuffix(u' ' + czechNounFor(gap, CzechNoun::Column)); };
    gapSuffix(m_gap->value());
    connect(m_gap, &QSpinBox::valueChanged, this, gapSuffix);
    m_font->setObjectName(QStringLiteral("scrollFont"));
    m_font->addItem(QStringLiteral("8×8"), int(Typeface::Wide));
    m_font->addItem(QStringLiteral("úzké 5×8"), int(Typeface::Narrow));
    m_font->setCurrentIndex(m_storedFont.load() == u"narrow" ? 1 : 0);
    connect(this, &QDialog::accepted, this, [this] {
        m_storedFont.store(Typeface(m_font->currentData().toInt()) == Typeface::Narrow ? QStringLiteral("narrow")
                                                                                       : QStringLiteral("wide"));
    });
    m_proportional->setObjectName(QStringLiteral("scrollProportional"));
    m_proportional->setToolTip(QStringLiteral("Ořízne prázdné sloupce každého písmene, takže písmena stojí "
                                              "jen o mezeru od sebe."));
    m_proportional->setChecked(FontChoice{}.proportional);
    m_placement->setObjectName(QStringLiteral("scrollPlacement"));
    m_placement->addItem(QStringLiteral("přidat za vybraný snímek"));
    m_placement->addItem(QStringLiteral("nahradit všechny snímky"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Text:"), m_text);
    form->addRow(QString(), m_cutNote);
    form->addRow(QStringLiteral("Čas &kroku:"), m_stepMs);
    form->addRow(QStringLiteral("&Směr:"), m_direction);
    form->addRow(QStringLiteral("Písm&o:"), m_font);
    form->addRow(QString(), m_proportional);
    form->addRow(QStringLiteral("&Mezera mezi písmeny:"), m_gap);
    form->addRow(QStringLiteral("&Snímky:"), m_placement);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Vytvořit snímky"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušit"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString ScrollTextDialog::text() const
{
    return m_text->text();
}

ScrollOptions ScrollTextDialog::options() const
{
    ScrollOptions options;
    options.stepMs = m_stepMs->value();
    options.direction = ScrollDirection(m_direction->currentData().toInt());
    options.letterGap = m_gap->value();
    options.font = {Typeface(m_font->currentData().toInt()), m_proportional->isChecked()};
    return options;
}

bool ScrollTextDialog::replaces() const
{
    return m_placement->currentIndex() == 1;
}

} // namespace ledterm
