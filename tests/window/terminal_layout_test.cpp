/*
 * Checks the main window's appearance and typing behaviour against figures written out by hand:
 * size, icon, control positions, captions, fonts and tab order. The `designed` table holds the
 * irregular controls in twips, while cells and their numbers are computed from a rule inside their
 * own test; `pixels`, `isKind` and `textOf` turn table rows and live widgets into values that can
 * be compared. The test slots reach the window through `m_window` and the recorded link through
 * `m_link`, both from the base class. Tests that depend on painting or the keyboard first show the
 * window and wait until it is exposed or active, because focus and key clicks mean nothing before
 * that.
 */
#include "app/assembly.h"
#include "window/captionbutton.h"
#include "window/terminal.h"
#include "captionink.h"
#include "recordedassembly.h"

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace ledterm;
using ledterm::test::captionInk;
using ledterm::test::insideFrame;
using ledterm::test::RecordedAssembly;
using ledterm::test::RecordedAssemblyTest;
using ledterm::test::RecordingComLink;

namespace {

// The widget class a control has to be. Cell is the check box of the grid; no row of the table
// below uses it, since the cells follow a rule.
enum Kind { Button, Line, Multi, Label, Cell };

// The window as designed, in twips; written out here on its own so that the window is
// checked against the design, not against its own table.
struct Expected {
    // The widget's object name, by which findChild looks it up, so renaming a control in the
    // window breaks its row here.
    const char *name;
    Kind kind;
    // Twips, 1440 to the inch, which makes 15 to a pixel at 96 dots per inch. Keep new values
    // multiples of 15, or `pixels` rounds them down.
    int left, top, width, height;
    const char *text;
    // Fractional on purpose: at 96 dots per inch 8.25 points is exactly 11 pixels and 9.75 is 13,
    // so the comparison needs pointSizeF, not the whole-number pointSize.
    double points;
    // Compared for the Line and Multi rows only; for buttons and labels it has no effect.
    bool readOnly;
};

// The 8 buttons, 12 text boxes and 15 labels that keep to no regular grid. The 64 cells and the 16
// labels numbering them are left out, so a control added to the window needs a row here as well as
// a new total in controlCountsByKind.
const Expected designed[] = {
    {"Label6", Label, 480, 240, 2655, 255, "NAVOLENÝ SÉRIOVÝ PORT \" COM \"", 8.25, false},
    {"Text1", Line, 120, 480, 3015, 375, "COM1:2400,N,8,1", 12, false},
    {"Label1", Label, 960, 1200, 1575, 255, "sériový port \"com\"", 9.75, false},
    {"Text2", Line, 120, 1440, 3015, 315, "", 8.25, true},
    {"Command1", Button, 3480, 120, 1215, 375, "ZMĚNA COM", 8.25, false},
    {"Command8", Button, 3360, 720, 1335, 375, "OTEVŘÍT COM", 8.25, false},
    {"Command9", Button, 3360, 1320, 1335, 375, "ZAVŘÍT COM", 8.25, false},
    {"Command3", Button, 4920, 120, 1935, 375, "UKONČENÍ PROGRAMU", 8.25, false},
    {"Command7", Button, 5160, 720, 1575, 375, "VYPNOUT LED", 8.25, false},
    {"Label31", Label, 5160, 1440, 1215, 255, "ČTENÍ Z PICAXE", 8.25, false},
    {"Text4", Multi, 4920, 1680, 1815, 375, "", 9, true},
    {"Label2", Label, 3360, 1800, 1455, 375, "ZADÁNÍ HODNOTY   PAK <ENTER>", 8.25, false},
    {"Text3", Multi, 3600, 2280, 855, 435, "", 14.25, false},
    {"Command5", Button, 3480, 2880, 1215, 495, "DISPLEJ ZAP", 8.25, false},
    {"Command6", Button, 3480, 3600, 1215, 495, "DISPLEJ VYP", 8.25, false},
    {"Command2", Button, 3480, 4320, 1215, 615, "VYMAZAT SLOUPCE", 8.25, false},
    {"Label3", Label, 600, 2040, 2175, 255, "ZADÁNÍ DAT PRO OBRAZEC", 8.25, false},
    {"Label14", Label, 960, 2280, 1215, 255, "SLOUPCE", 12, false},
    {"Label13", Label, 3480, 5160, 855, 255, "ŘÁDKY", 12, false},
    {"Label4", Label, 4920, 2640, 855, 255, "sloupec 1", 9, false},
    {"Text5", Line, 5040, 2880, 495, 375, "", 12, true},
    {"Label5", Label, 6000, 2640, 855, 255, "sloupec 2", 9, false},
    {"Text6", Line, 6120, 2880, 495, 375, "", 12, true},
    {"Label7", Label, 4920, 3360, 855, 255, "sloupec 3", 9, false},
    {"Text7", Line, 5040, 3600, 495, 375, "", 12, true},
    {"Label8", Label, 6000, 3360, 855, 255, "sloupec 4", 9, false},
    {"Text8", Line, 6120, 3600, 495, 390, "", 12, true},
    {"Label9", Label, 4920, 4200, 855, 255, "sloupec 5", 9, false},
    {"Text9", Line, 5040, 4440, 495, 390, "", 12, true},
    {"Label10", Label, 6000, 4200, 855, 255, "sloupec 6", 9, false},
    {"Text10", Line, 6120, 4440, 495, 390, "", 12, true},
    {"Label11", Label, 4920, 4920, 855, 255, "sloupec 7", 9, false},
    {"Text11", Line, 5040, 5160, 495, 390, "", 12, true},
    {"Label12", Label, 6000, 4920, 855, 255, "sloupec 8", 9, false},
    {"Text12", Line, 6120, 5160, 495, 390, "", 12, true},
};

QRect pixels(int left, int top, int width, int height)
{
    // Integer division, exact for the values used here: Text1 at 120, 480 with 3015 by 375 twips
    // becomes 8, 32 with 201 by 25 pixels.
    return {left / 15, top / 15, width / 15, height / 15};
}

// Gives what the user reads on a control, whichever class it is. The casts accept subclasses, so a
// CaptionButton is read through QPushButton. A widget of another class yields an empty string,
// which lets callers pass a child without sorting it first.
QString textOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QPushButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *c = qobject_cast<const QCheckBox *>(w))
        return c->text();
    return {};
}

// A pointer from qobject_cast converts to true when the widget is of that class or derived from
// it, so a specialised button still counts as a Button.
bool isKind(const QWidget *w, Kind kind)
{
    switch (kind) {
    case Button: return qobject_cast<const QPushButton *>(w);
    case Line: return qobject_cast<const QLineEdit *>(w);
    case Multi: return qobject_cast<const QPlainTextEdit *>(w);
    case Label: return qobject_cast<const QLabel *>(w);
    case Cell: return qobject_cast<const QCheckBox *>(w);
    }
    return false;
}

// Builds the 84 stops of the Tab key in order. The sequence is irregular, so it is spelled out in
// pieces rather than derived from positions.
QStringList expectedTabOrder()
{
    QStringList order{"Text1", "Command1", "Command3", "Command8", "Command9", "Text2", "Text3"};
    // Appends the cells from..to, both ends included. Eight in a row make one grid column, so 17
    // to 24 is column 3.
    const auto cells = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            order << QStringLiteral("Check%1").arg(k);
    };
    // Columns 1 to 5 are each followed by the box with that column's value: Check1 to Check8, then
    // Text5, and so on up to Text9 after Check40.
    cells(1, 8);
    order << "Text5";
    cells(9, 16);
    order << "Text6";
    cells(17, 24);
    order << "Text7";
    cells(25, 32);
    order << "Text8";
    cells(33, 40);
    order << "Text9";
    // Here the pattern changes: the cells of columns 6, 7 and 8 come in one run, and their boxes
    // Text10 to Text12 follow together.
    cells(41, 64);
    order << "Text10"
          << "Text11"
          << "Text12"
          << "Command2"
          << "Command5"
          << "Command6"
          << "Command7"
          << "Text4";
    return order;
}

} // namespace

class TerminalLayoutTest : public RecordedAssemblyTest {
    Q_OBJECT
private slots:

    void windowHasItsFixedSizeTitleAndIcon()
    {
        QCOMPARE(m_window->objectName(), QStringLiteral("Terminal"));
        // An equal minimum and maximum is what keeps the user from resizing the window; checking
        // the current size alone would not show that.
        QCOMPARE(m_window->minimumSize(), QSize(466, 379));
        QCOMPARE(m_window->maximumSize(), QSize(466, 379));
        QVERIFY(m_window->windowTitle().contains("PICAXE"));
        QVERIFY(m_window->windowTitle().contains("MAX7219"));
        QVERIFY(m_window->windowTitle().contains("LED"));
        const QList<QSize> sizes = m_window->windowIcon().availableSizes();
        QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)),
                 "icon lacks its 16 and 32 pixel images");
        // What Explorer, the taskbar and the Start menu pick from: the .ico's own directory,
        // each image 32 bits a pixel.
        QFile ico(QStringLiteral(LEDTERM_RESOURCES "/led-matrix-terminal.ico"));
        QVERIFY(ico.open(QIODevice::ReadOnly));
        const QByteArray bytes = ico.readAll();
        // Reads a 16-bit little-endian number. The casts to quint8 matter where char is signed: a
        // byte of 0x80 or more would otherwise turn negative and spoil the upper bits of the
        // result.
        const auto word = [&bytes](qsizetype at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
        QStringList images;
        // The .ico header is 6 bytes with the image count at offset 4, and each directory entry
        // takes 16 bytes. The third image's entry therefore starts at 6 + 16 * 2 = 38.
        for (int i = 0; i < word(4); ++i) {
            const qsizetype entry = 6 + 16 * i;
            // The width has a single byte, so 256 does not fit and is stored as 0. The bit depth
            // is the word at offset 6 of the entry.
            images << QStringLiteral("%1 px, %2 bits")
                          .arg(quint8(bytes[entry]) == 0 ? 256 : quint8(bytes[entry]))
                          .arg(word(entry + 6));
        }
        // The order counts too: the directory has to list the images from small to large.
        QCOMPARE(images, QStringList({"16 px, 32 bits", "32 px, 32 bits", "48 px, 32 bits", "256 px, 32 bits"}));
        for (const int size : {16, 32, 48, 256})
            QVERIFY2(sizes.contains(QSize(size, size)),
                     qPrintable(QStringLiteral("Qt reads no %1 px image").arg(size)));
    }

    // The window paints its icon when asked: the same pixels as the .ico that Windows shows
    // and the PNG files of the desktop's icon theme, at each size and between them.
    void iconIsTheIcoFilesPictures()
    {
        const QIcon icon = m_window->windowIcon();
        for (const int size : {16, 32, 48, 256}) {
            // arg replaces both %1 places at once, giving 16x16.png for size 16.
            const QString png = QStringLiteral(LEDTERM_RESOURCES "/icons/%1x%1.png").arg(size);
            // QImage's comparison also fails on differing formats, so each picture is brought to
            // ARGB32 before its pixels are compared.
            const QImage file = QImage(png).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(file.size(), QSize(size, size));
            QImageReader ico(QStringLiteral(LEDTERM_RESOURCES "/led-matrix-terminal.ico"));
            QImage fromIco;
            // Searches by width instead of relying on the order inside the file. If no image has
            // the size, the last one read stays in fromIco and the comparison after the loop
            // fails.
            for (int i = 0; i < ico.imageCount() && fromIco.width() != size; ++i) {
                QVERIFY(ico.jumpToImage(i));
                fromIco = ico.read();
            }
            QCOMPARE(fromIco.convertToFormat(QImage::Format_ARGB32), file);
            QCOMPARE(programIconPicture(size), file);
            // The device pixel ratio is fixed at 1.0 so that a scaled display does not return a
            // larger pixmap than the size asked for.
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32), file);
            QCOMPARE(icon.actualSize(QSize(size, size)), QSize(size, size));
        }
        // Between the sizes: the next larger picture, made smaller; beyond them, the largest.
        QCOMPARE(icon.pixmap(QSize(24, 24), 1.0).size(), QSize(24, 24));
        QCOMPARE(icon.actualSize(QSize(512, 512)), QSize(256, 256));
        QCOMPARE(icon.pixmap(QSize(512, 512), 1.0).size(), QSize(256, 256));
        // The picture stays square inside an oblong request: 64 by 32 leaves room for 32 by 32.
        QCOMPARE(icon.pixmap(QSize(64, 32), 1.0).size(), QSize(32, 32));
    }

    void controlCountsByKind()
    {
        // Without this, findChildren would also descend into the controls and count widgets that
        // Qt or another part nests deeper.
        const auto direct = Qt::FindDirectChildrenOnly;
        QCOMPARE(m_window->findChildren<QPushButton *>(QString(), direct).size(), 8);
        QCOMPARE(m_window->findChildren<QLineEdit *>(QString(), direct).size()
                     + m_window->findChildren<QPlainTextEdit *>(QString(), direct).size(),
                 12);
        QCOMPARE(m_window->findChildren<QCheckBox *>(QString(), direct).size(), 64);
        // The 15 captions of the table plus 8 column numbers and 8 row numbers.
        QCOMPARE(m_window->findChildren<QLabel *>(QString(), direct).size(), 31);
        const auto timers = m_window->findChildren<QTimer *>(QString(), direct);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.front()->objectName(), QStringLiteral("Timer1"));
        QCOMPARE(timers.front()->interval(), 100);
        // Checked without waiting for events first, because the timer stops itself once there is
        // nothing to show.
        QVERIFY(timers.front()->isActive());
    }

    // Looks up each table row by object name and compares class, place, text, font and state. A
    // failed check ends the test, so later rows stay unexamined until it is mended.
    void controlsStandWhereDesigned()
    {
        for (const Expected &e : designed) {
            auto *w = m_window->findChild<QWidget *>(e.name);
            QVERIFY2(w, e.name);
            QVERIFY2(isKind(w, e.kind), e.name);
            const QRect designedRect = pixels(e.left, e.top, e.width, e.height);
            if (auto *label = qobject_cast<QLabel *>(w)) {
                // A label may grow to the right so that its caption shows whole.
                QCOMPARE(w->pos(), designedRect.topLeft());
                // Only the width of a label has any freedom; a change of height or of its top left
                // corner fails.
                QCOMPARE(w->height(), designedRect.height());
                QVERIFY(w->width() >= designedRect.width());
                // A label that grew must have grown by just enough: the advance of its text plus
                // one pixel. Wrapped labels are exempt, since their text does not run on one line.
                if (w->width() > designedRect.width() && !label->wordWrap())
                    QCOMPARE(w->width(), label->fontMetrics().horizontalAdvance(label->text()) + 1);
            } else {
                QCOMPARE(w->geometry(), designedRect);
            }
            // The captions hold Czech letters as UTF-8 bytes, so this file has to stay saved in
            // UTF-8.
            QCOMPARE(textOf(w), QString::fromUtf8(e.text));
            QCOMPARE(w->font().family(), QStringLiteral("Arial"));
            QCOMPARE(w->font().pointSizeF(), e.points);
            QCOMPARE(w->font().weight(), QFont::Normal);
            QVERIFY(!w->font().italic() && !w->font().underline() && !w->font().strikeOut());
            QVERIFY(w->isEnabled());
            if (auto *line = qobject_cast<QLineEdit *>(w))
                QCOMPARE(line->isReadOnly(), e.readOnly);
            if (auto *multi = qobject_cast<QPlainTextEdit *>(w)) {
                QCOMPARE(multi->isReadOnly(), e.readOnly);
                QCOMPARE(multi->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                QCOMPARE(multi->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            }
            // A default button can be pressed by Enter from another field, while in this window
            // Enter finishes the entry in the value box.
            if (auto *button = qobject_cast<QPushButton *>(w))
                QVERIFY(!button->isDefault() && !button->autoDefault());
        }
    }

    void cellsAndNumbersFollowTheirRule()
    {
        for (int c = 1; c <= 8; ++c) {
            for (int r = 1; r <= 8; ++r) {
                // Numbers run down a column before moving right: column 3, row 4 is 8 * 2 + 4 =
                // Check20, which stands at 64, 256 and is 17 pixels square.
                const QString name = QStringLiteral("Check%1").arg(8 * (c - 1) + r);
                auto *cell = m_window->findChild<QCheckBox *>(name);
                QVERIFY2(cell, qPrintable(name));
                QCOMPARE(cell->geometry(), pixels(240 + 360 * (c - 1), 2760 + 360 * (r - 1), 255, 255));
                QCOMPARE(cell->text(), name);
                QCOMPARE(cell->checkState(), Qt::Unchecked);
                // Cells have no font of their own, which is also why
                // everyCaptionLetterIsInTheResolvedFont passes over them.
                QVERIFY(!cell->testAttribute(Qt::WA_SetFont));
            }
        }
        for (int i = 1; i <= 8; ++i) {
            // Columns are Label23 to Label30 and rows Label15 to Label22. Column 3 is Label25 with
            // its left edge at 64, the same as Check20; row 4 is Label18 with its top at 256,
            // again the same.
            auto *column = m_window->findChild<QLabel *>(QStringLiteral("Label%1").arg(22 + i));
            auto *row = m_window->findChild<QLabel *>(QStringLiteral("Label%1").arg(14 + i));
            QVERIFY(column && row);
            QCOMPARE(column->geometry(), pixels(240 + 360 * (i - 1), 2520, 135, 255));
            QCOMPARE(row->geometry(), pixels(3120, 2760 + 360 * (i - 1), 135, 255));
            QCOMPARE(column->text(), QString::number(i));
            QCOMPARE(row->text(), QString::number(i));
            QCOMPARE(column->font().pointSizeF(), 8.25);
        }
    }

    void everyLabelShowsItsWholeCaption()
    {
        for (QLabel *label : m_window->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A wrapped label needs the height its text takes at the label's present width; any
            // other needs its size hint. Two pixels over are tolerated.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QVERIFY2(needed <= label->height() + 2, qPrintable(label->objectName()));
            // Strictly less, which the one spare pixel given to a grown label satisfies.
            if (!label->wordWrap())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) < label->width(),
                         qPrintable(label->objectName()));
        }
    }

    // Windows' whole-pixel advances make a caption wider than the same font's here: a
    // pixel more per letter stands for them, and a larger font for a taller ascent.
    void everyButtonShowsItsWholeCaption_data()
    {
        // The first two columns change each button's font; the third is the fit expected of
        // Command3, whose 17 characters on a 129 pixel button are the tightest line. One extra
        // pixel per character adds about 17, so it has to be narrowed.
        QTest::addColumn<qreal>("extraSpacing");
        QTest::addColumn<qreal>("extraPoints");
        QTest::addColumn<CaptionButton::Fit>("exitFits");
        QTest::newRow("as designed") << 0.0 << 0.0 << CaptionButton::Fit::OneLine;
        QTest::newRow("a pixel wider each letter") << 1.0 << 0.0 << CaptionButton::Fit::Narrowed;
        QTest::newRow("a point and a half larger") << 0.0 << 1.5 << CaptionButton::Fit::Narrowed;
    }
    void everyButtonShowsItsWholeCaption()
    {
        QFETCH(qreal, extraSpacing);
        QFETCH(qreal, extraPoints);
        QFETCH(CaptionButton::Fit, exitFits);
        m_window->show();
        // The ink is measured from a painted button, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        const auto buttons = m_window->findChildren<CaptionButton *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(buttons.size(), 8);
        for (CaptionButton *button : buttons) {
            // Starts from the button's own font, so that the extra spacing and points add to its
            // designed size.
            QFont font = button->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, extraSpacing);
            font.setPointSizeF(font.pointSizeF() + extraPoints);
            button->setFont(font);
            const QRect ink = captionInk(button);
            // Put together before the checks, so that a failure names the button and shows its
            // measurements.
            const QString where = QStringLiteral("%1: ink at %2,%3 %4x%5 in %6x%7")
                                      .arg(button->objectName())
                                      .arg(ink.x())
                                      .arg(ink.y())
                                      .arg(ink.width())
                                      .arg(ink.height())
                                      .arg(button->width())
                                      .arg(button->height());
            // Tells a button that painted no caption from one whose caption runs over the frame.
            QVERIFY2(!ink.isEmpty(), qPrintable(where));
            QVERIFY2(insideFrame(button).contains(ink), qPrintable(where));
            // The lines' boxes, ascent and descent whole, inside the button: nothing cut off.
            const QRect lines = button->captionRect();
            QVERIFY2(button->rect().contains(lines), qPrintable(QStringLiteral("%1: lines at %2,%3 %4x%5 in %6x%7")
                                                                    .arg(button->objectName())
                                                                    .arg(lines.x())
                                                                    .arg(lines.y())
                                                                    .arg(lines.width())
                                                                    .arg(lines.height())
                                                                    .arg(button->width())
                                                                    .arg(button->height())));
        }
        QCOMPARE(m_window->findChild<CaptionButton *>(QStringLiteral("Command3"))->fit(), exitFits);
        // The one button designed tall enough for two lines keeps them.
        QCOMPARE(m_window->findChild<CaptionButton *>(QStringLiteral("Command2"))->fit(), CaptionButton::Fit::Wrapped);
    }

    void everyCaptionLetterIsInTheResolvedFont()
    {
        // QFontMetrics::inFont would also count fallback fonts; the face itself must hold them.
        for (QWidget *w : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Controls that merely inherit a font are skipped; those with one set are held to it
            // letter by letter.
            if (!w->testAttribute(Qt::WA_SetFont))
                continue;
            // QRawFont stands for one physical face, so supportsCharacter cannot be satisfied by a
            // substitute font.
            const QRawFont raw = QRawFont::fromFont(w->font());
            QVERIFY2(raw.isValid(), qPrintable(w->objectName()));
            for (QChar ch : textOf(w))
                QVERIFY2(raw.supportsCharacter(ch),
                         qPrintable(
                             QStringLiteral("%1 lacks %2 in %3").arg(w->objectName(), QString(ch), raw.familyName())));
        }
    }

    void tabOrderAndInitialFocus()
    {
        m_window->show();
        // Active, not just exposed: until the window is active there is no focus widget and the
        // next line would dereference null.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));

        const QStringList expected = expectedTabOrder();
        QStringList order;
        // The name is noted before Tab is pressed, so the first entry is the initial focus and the
        // last press leads back to it. A QPlainTextEdit keeps Tab as a typed character by default;
        // if Text3 did so, its name would repeat from there on.
        for (int i = 0; i < expected.size(); ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, expected);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1")); // round again
    }

    void onlyTheSettingsAndValueBoxesTakeTyping()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // Read-only boxes can still take the focus, so real key clicks are sent to them and the
        // text is compared with what stood there before.
        for (const char *name : {"Text2", "Text4", "Text5", "Text12"}) {
            QWidget *box = m_window->findChild<QWidget *>(name);
            const QString before = textOf(box);
            box->setFocus();
            QTest::keyClicks(box, "x9");
            QCOMPARE(textOf(box), before);
        }
        // Checking the end of the text makes the earlier content irrelevant: Text1 starts with its
        // settings, Text3 empty. The letter is kept in both, so neither box filters characters
        // while they are typed.
        for (const char *name : {"Text1", "Text3"}) {
            QWidget *box = m_window->findChild<QWidget *>(name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(box, "x9");
            QVERIFY2(textOf(box).endsWith("x9"), name);
        }
        QCOMPARE(m_link->sent, std::vector<qint16>{}); // no Enter, nothing sent
    }

private:
};

// Widgets need the QApplication that this macro creates. The generated .moc is included after the
// class because the Q_OBJECT class is declared in a .cpp file, not a header.
QTEST_MAIN(TerminalLayoutTest)
#include "terminal_layout_test.moc"
