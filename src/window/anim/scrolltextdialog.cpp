/*
 * Builds a form for a moving text and turns its fields into the options from which frames are
 * made. Each change of text, effect, time, direction, gap or font leads to showPreview(), which
 * reads the fields back through options(), makes the frames and draws the first few. A font file
 * enters through useFontFile(), either from the remembered setting or from the button, and stays
 * in m_fileFont while its entry in the font box stands for it. The caller reads text(), options()
 * and replaces(); the form itself adds nothing to a strip.
 */
#include "window/anim/scrolltextdialog.h"

#include "files/settingkeys.h"
#include "words/czechcount.h"
#include "words/textcut.h"
#include "pattern/animation.h"
#include "pattern/fontfile.h"
#include "pattern/ledpicture.h"
#include "window/secondwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

namespace ledterm {

// Order matters here: the boxes get their entries and values before the remembered font is loaded,
// because loading one may already call showPreview(). The preview labels do not exist at that
// moment, so that early call sets only the notes and the enabled states; the call at the end draws
// the pictures.
ScrollTextDialog::ScrollTextDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_stepMs(new QSpinBox(this))
    , m_direction(new QComboBox(this))
    , m_gap(new QSpinBox(this))
    , m_font(new QComboBox(this))
    , m_proportional(new QCheckBox(QStringLiteral("&Proporcionálně"), this))
    , m_effect(new QComboBox(this))
    , m_holdMs(new QSpinBox(this))
    , m_blinks(new QSpinBox(this))
    , m_timesNote(new QLabel(this))
    , m_previewNote(new QLabel(this))
    , m_placement(new QComboBox(this))
    , m_cutNote(new QLabel(this))
    , m_fontNote(new QLabel(this))
    , m_fontFromFile(new QPushButton(QStringLiteral("ze so&uboru…"), this))
    , m_storedFont(settingKeys::textFont, QStringLiteral("wide"))
    , m_chooseFont([](QWidget *parent, const QString &caption, const QString &directory) {
        return QFileDialog::getOpenFileName(
            parent, caption, directory,
            QStringLiteral("Bitmapová písma (*.bdf *.bdf.gz *.pcf *.pcf.gz *.psf *.psf.gz);;"
                           "Všechny soubory (*)"));
    })
{
    setObjectName(QStringLiteral("scrollTextDialog"));
    setWindowTitle(QStringLiteral("Běžící text"));
    m_text->setObjectName(QStringLiteral("scrollText"));
    // Not the line's own maximum length: that cuts a paste silently, and in the middle of a
    // character when it falls there.
    m_cutNote->setObjectName(QStringLiteral("scrollTextCut"));
    m_cutNote->setWordWrap(true);
    m_cutNote->hide();
    // textEdited comes from the user's typing and pasting but not from setText(), so the
    // shortening below does not call this handler again. The preview still follows, since it
    // listens to textChanged.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        const qsizetype kept = wholeCharactersWithin(text, maxScrollTextLength);
        if (kept == text.size())
            return;
        // Read before setText(), which moves the cursor to the end. With 10 units kept, a cursor
        // at 12 comes back at 10 and one at 3 stays at 3.
        const int cursor = std::min(m_text->cursorPosition(), int(kept));
        m_text->setText(text.left(kept));
        m_text->setCursorPosition(cursor);
        // The cut is measured in UTF-16 units, but the user is told whole code points: a character
        // stored as a surrogate pair takes two units and counts once.
        m_cutNote->setText(QStringLiteral("Text byl zkrácen na prvních %1, delší běžící text být nemůže.")
                               .arg(czechCount(text.left(kept).toUcs4().size(), CzechNoun::Character)));
        m_cutNote->show();
    });
    m_text->setPlaceholderText(QStringLiteral("Příliš žluťoučký kůň"));
    m_stepMs->setObjectName(QStringLiteral("scrollStepMs"));
    // The range goes before the value: a spin box starts out with 0 to 99 and would clamp a larger
    // value set first.
    m_stepMs->setRange(frameMinMs, frameMaxMs);
    m_stepMs->setValue(ScrollOptions{}.stepMs);
    m_stepMs->setSuffix(QStringLiteral(" ms"));
    m_direction->setObjectName(QStringLiteral("scrollDirection"));
    // The enum value travels as the item's data and options() casts it back, so these entries can
    // be reordered or reworded without touching the reading side. The effects below work the same
    // way.
    m_direction->addItem(QStringLiteral("zprava doleva"), int(ScrollDirection::RightToLeft));
    m_direction->addItem(QStringLiteral("zleva doprava"), int(ScrollDirection::LeftToRight));
    m_direction->addItem(QStringLiteral("zdola nahoru"), int(ScrollDirection::Up));
    m_direction->addItem(QStringLiteral("shora dolů"), int(ScrollDirection::Down));
    m_effect->setObjectName(QStringLiteral("scrollEffect"));
    m_effect->addItem(QStringLiteral("běžet"), int(TextEffect::Scroll));
    m_effect->addItem(QStringLiteral("setřít dovnitř a ven"), int(TextEffect::Wipe));
    m_effect->addItem(QStringLiteral("blikat"), int(TextEffect::Blink));
    m_effect->addItem(QStringLiteral("po jednom písmenu"), int(TextEffect::Letters));
    m_effect->addItem(QStringLiteral("stát, pak běžet"), int(TextEffect::PauseScroll));
    m_holdMs->setObjectName(QStringLiteral("scrollHoldMs"));
    m_holdMs->setRange(frameMinMs, frameMaxMs);
    m_holdMs->setSingleStep(100);
    m_holdMs->setValue(ScrollOptions{}.holdMs);
    m_holdMs->setSuffix(QStringLiteral(" ms"));
    m_blinks->setObjectName(QStringLiteral("scrollBlinks"));
    m_blinks->setRange(1, maxBlinks);
    m_blinks->setValue(ScrollOptions{}.blinks);
    m_blinks->setSuffix(QStringLiteral("×"));
    m_timesNote->setObjectName(QStringLiteral("scrollTimesNote"));
    m_timesNote->setWordWrap(true);
    m_previewNote->setObjectName(QStringLiteral("scrollPreviewNote"));
    m_previewNote->setWordWrap(true);
    m_gap->setObjectName(QStringLiteral("scrollGap"));
    m_gap->setRange(0, maxLetterGap);
    m_gap->setValue(ScrollOptions{}.letterGap);
    // "1 sloupec", "2 sloupce", "5 sloupců": the suffix follows the number.
    const auto gapSuffix = [this](int gap) { m_gap->setSuffix(u' ' + czechNounFor(gap, CzechNoun::Column)); };
    // Called once by hand, because the value was set before the connection below existed.
    gapSuffix(m_gap->value());
    connect(m_gap, &QSpinBox::valueChanged, this, gapSuffix);
    // The narrow face must stay at index 1, which the restoring of the remembered font selects by
    // position. Elsewhere the face is read from the item's data.
    m_font->setObjectName(QStringLiteral("scrollFont"));
    m_font->addItem(QStringLiteral("8×8"), int(Typeface::Wide));
    m_font->addItem(QStringLiteral("úzké 5×8"), int(Typeface::Narrow));
    m_fontNote->setObjectName(QStringLiteral("scrollFontNote"));
    m_fontNote->setWordWrap(true);
    m_fontNote->hide();
    // Remembered as "wide", "narrow", or the path of a font file of one's own.
    const QString stored = m_storedFont.load();
    // "wide" or nothing stored leaves the first entry chosen. If a remembered file can't be read,
    // the wide face stays chosen too and the note says why; accepting the dialog then stores
    // "wide" in place of the path.
    if (stored == u"narrow")
        m_font->setCurrentIndex(1);
    else if (stored != u"wide" && !stored.isEmpty())
        useFontFile(stored);
    // activated fires for the user's own choice, not for setCurrentIndex(), so a note about an
    // unusable file stays until the user picks a font or another file loads.
    connect(m_font, &QComboBox::activated, m_fontNote, &QWidget::hide);
    // A button of its own, not an entry of the list: arrowing through the fonts opens no
    // file dialog.
    m_fontFromFile->setObjectName(QStringLiteral("scrollFontFromFile"));
    connect(m_fontFromFile, &QPushButton::clicked, this, [this] {
        const QString path = m_chooseFont(this, QStringLiteral("Písmo ze souboru"), m_fontDirectory);
        if (!path.isEmpty())
            useFontFile(path);
    });
    // Stored on acceptance only, so a font tried out in the preview and then cancelled is not
    // remembered.
    connect(this, &QDialog::accepted, this, [this] {
        const int face = m_font->currentData().toInt();
        m_storedFont.store(face == fileFontItem && m_fileFont ? m_fileFont->path
                           : face == int(Typeface::Narrow)    ? QStringLiteral("narrow")
                                                              : QStringLiteral("wide"));
    });
    m_proportional->setObjectName(QStringLiteral("scrollProportional"));
    m_proportional->setToolTip(QStringLiteral("Ořízne prázdné sloupce každého písmene, takže písmena stojí "
                                              "jen o mezeru od sebe."));
    m_proportional->setChecked(FontChoice{}.proportional);
    m_placement->setObjectName(QStringLiteral("scrollPlacement"));
    // replaces() tells these two apart by position, so their order is fixed.
    m_placement->addItem(QStringLiteral("přidat za vybraný snímek"));
    m_placement->addItem(QStringLiteral("nahradit všechny snímky"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Text:"), m_text);
    form->addRow(QString(), m_cutNote);
    form->addRow(QStringLiteral("Čas &kroku:"), m_stepMs);
    form->addRow(QStringLiteral("&Efekt:"), m_effect);
    form->addRow(QStringLiteral("&Směr:"), m_direction);
    form->addRow(QStringLiteral("Čas stá&ní:"), m_holdMs);
    form->addRow(QStringLiteral("Kolikrát &bliknout:"), m_blinks);
    form->addRow(QString(), m_timesNote);
    auto *fontLabel = new QLabel(QStringLiteral("Písm&o:"), this);
    fontLabel->setBuddy(m_font);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_font, 1);
    fontRow->addWidget(m_fontFromFile);
    form->addRow(fontLabel, fontRow);
    form->addRow(QString(), m_fontNote);
    form->addRow(QString(), m_proportional);
    form->addRow(QStringLiteral("&Mezera mezi písmeny:"), m_gap);
    form->addRow(QStringLiteral("&Snímky:"), m_placement);
    // The first frames as the module will show them, before they go into the strip.
    auto *preview = new QHBoxLayout;
    preview->setSpacing(4);
    for (int i = 0; i < previewFrames; ++i) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("scrollPreview%1").arg(i + 1));
        // A fixed square of 9 × 6 = 54 pixels a side, so each visible label takes the same room
        // whatever pixmap it holds.
        picture->setFixedSize(9 * previewPitch, 9 * previewPitch);
        preview->addWidget(picture);
        m_preview.push_back(picture);
    }
    preview->addStretch();
    form->addRow(QStringLiteral("Náhled:"), m_previewNote);
    form->addRow(preview);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Vytvořit snímky"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušit"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Connected after the fields are filled, so that setting them up does not redraw the preview
    // each time. The placement box is left out, as it changes no frame.
    connect(m_text, &QLineEdit::textChanged, this, &ScrollTextDialog::showPreview);
    for (QComboBox *box : {m_effect, m_direction, m_font})
        connect(box, &QComboBox::currentIndexChanged, this, &ScrollTextDialog::showPreview);
    for (QSpinBox *box : {m_stepMs, m_holdMs, m_blinks, m_gap})
        connect(box, &QSpinBox::valueChanged, this, &ScrollTextDialog::showPreview);
    connect(m_proportional, &QCheckBox::toggled, this, &ScrollTextDialog::showPreview);
    showPreview();
}

void ScrollTextDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Rows come and go with the effect: once the window manager has the new frame, the
    // dialog moves up if it would run off the screen.
    QTimer::singleShot(0, this, [this] { keepOnScreen(this); });
}

void ScrollTextDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Needed beside resizeEvent(), since a dialog can be shown again at an unchanged size. With
    // the dialog as context, the delayed call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { keepOnScreen(this); });
}

// Takes one reading of the fields and uses it for the enabled states, the note and the frames, so
// the three agree. Safe to call before the preview labels exist: the last loop then has nothing to
// go through.
void ScrollTextDialog::showPreview()
{
    // What each time means for the effect chosen, and only the choices it takes.
    const ScrollOptions chosen = options();
    // Disabled fields keep their values, and options() still returns them; switching back to an
    // effect finds its settings as they were.
    m_direction->setEnabled(chosen.effect == TextEffect::Scroll);
    m_holdMs->setEnabled(chosen.effect != TextEffect::Scroll);
    m_blinks->setEnabled(chosen.effect == TextEffect::Blink);
    switch (chosen.effect) {
    case TextEffect::Scroll:
        m_timesNote->setText(QStringLiteral("Každý krok o sloupec (nahoru a dolů o řádek) trvá čas kroku."));
        break;
    case TextEffect::Wipe:
        m_timesNote->setText(
            QStringLiteral("Text se po stránkách (kolik písmen se vejde) setře dovnitř a ven po sloupcích, "
                           "každý sloupec čas kroku; celá stránka stojí čas stání."));
        break;
    case TextEffect::Blink:
        m_timesNote->setText(QStringLiteral("Každá stránka textu svítí čas stání a je zhasnutá čas kroku, "
                                            "tolikrát, kolikrát má bliknout."));
        break;
    case TextEffect::Letters:
        m_timesNote->setText(QStringLiteral("Každé písmeno svítí samo čas stání, mezi písmeny je tma na čas kroku."));
        break;
    case TextEffect::PauseScroll:
        m_timesNote->setText(
            QStringLiteral("Začátek textu stojí čas stání, pak text běží doleva, každý krok čas kroku."));
        break;
    }

    // The whole animation is made on every change, not only its start, because the note gives the
    // total number of frames.
    const Frames frames = makeScrollFrames(text(), chosen).frames;
    // With 40 frames 8 are shown; with 5 the first five labels are filled and the last three
    // hidden.
    const qsizetype shown = std::min<qsizetype>(qsizetype(frames.size()), previewFrames);
    if (frames.empty())
        m_previewNote->setText(QStringLiteral("bez textu žádné snímky"));
    else
        m_previewNote->setText(
            QStringLiteral("prvních %1 z %2").arg(shown).arg(czechCount(qint64(frames.size()), CzechNoun::Frame)));
    for (qsizetype i = 0; i < qsizetype(m_preview.size()); ++i) {
        QLabel *picture = m_preview[size_t(i)];
        if (i < shown) {
            picture->setPixmap(QPixmap::fromImage(framePicture(frames[size_t(i)].columns, previewPitch)));
            picture->setAccessibleName(QStringLiteral("snímek %1, %2 ms").arg(i + 1).arg(frames[size_t(i)].ms));
            picture->setToolTip(picture->accessibleName());
            picture->show();
        } else {
            picture->clear();
            picture->hide();
        }
    }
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
    const int face = m_font->currentData().toInt();
    // The file's entry has data -1, which is not Narrow, so the face falls to Wide and the file is
    // handed over separately below. For a built-in face the file keeps its default.
    options.font.face = face == int(Typeface::Narrow) ? Typeface::Narrow : Typeface::Wide;
    options.font.proportional = m_proportional->isChecked();
    if (face == fileFontItem)
        options.font.file = m_fileFont;
    options.effect = TextEffect(m_effect->currentData().toInt());
    options.holdMs = m_holdMs->value();
    options.blinks = m_blinks->value();
    return options;
}

// A failed reading leaves the current font, its entry and m_fileFont untouched and only shows the
// note. The directory is remembered even then, so the next file dialog is offered the same folder.
void ScrollTextDialog::useFontFile(const QString &path)
{
    m_fontDirectory = QFileInfo(path).absolutePath();
    const FontFileReading reading = readFontFile(path);
    if (!reading.font) {
        m_fontNote->setText(QStringLiteral("Písmo %1 nejde použít: %2").arg(QFileInfo(path).fileName(), reading.error));
        m_fontNote->show();
        return;
    }
    // Set before the entry is selected: the selection can call showPreview() at once, which takes
    // the font from here.
    m_fileFont = reading.font;
    // Here findData() gives -1 for "no such entry", unlike fileFontItem, which is the data looked
    // for. The first file is appended at index 2; later ones rename that entry, so the box holds
    // at most one file font.
    const int at = m_font->findData(fileFontItem);
    const QString caption = m_fileFont->name
                            + QStringLiteral(" (%1×%2)").arg(m_fileFont->cellWidth).arg(m_fileFont->height);
    if (at >= 0)
        m_font->setItemText(at, caption);
    else
        m_font->addItem(caption, fileFontItem);
    m_font->setCurrentIndex(m_font->findData(fileFontItem));
    m_font->setItemData(m_font->currentIndex(), m_fileFont->path, Qt::ToolTipRole);
    m_fontNote->hide();
    // Needed when one file replaces another: the entry is already current, so its index does not
    // change and no signal redraws the preview. On a first load this is a second, harmless
    // drawing.
    showPreview();
}

bool ScrollTextDialog::replaces() const
{
    return m_placement->currentIndex() == 1;
}

} // namespace ledterm
