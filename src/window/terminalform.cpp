#include "window/terminalform.h"

#include "window/captionbutton.h"
#include "window/controls.h"
#include "window/entrybox.h"

#include <QCheckBox>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <type_traits>

namespace ledterm {
namespace {

QRect pixelRect(const ControlRow &row)
{
    return {row.left / twipsPerPixel, row.top / twipsPerPixel, row.width / twipsPerPixel, row.height / twipsPerPixel};
}

// A caption wider than its label wraps at word boundaries as far as the label's height
// allows; the label, which has no border, grows to the right by the least that lets the
// whole caption show, rather than cut into a word ("PICAXE" cut reads "PICAXI").
void fitCaption(QLabel *label)
{
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    if (oneLine <= label->width())
        return;
    label->setWordWrap(true);
    for (int width = label->width(); width < oneLine; ++width) {
        if (label->heightForWidth(width) <= label->height() + 2) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the lines from the top, as designed
            label->resize(width, label->height());
            return;
        }
    }
    label->setWordWrap(false);
    label->resize(oneLine, label->height());
}

QWidget *createControl(const ControlRow &row, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (row.kind) {
    case ControlKind::PushButton: {
        auto *button = new CaptionButton(row.text, parent);
        button->setAutoDefault(false); // Enter must reach the focused control
        widget = button;
        break;
    }
    case ControlKind::CheckBox: widget = new QCheckBox(row.text, parent); break;
    case ControlKind::Label: widget = new QLabel(row.text, parent); break;
    case ControlKind::TextBox:
        if (row.multiLine) {
            // The value entry box bounds what a paste adds to a line.
            auto *box = row.name == u"Text3" ? new EntryBox(row.text, parent) : new QPlainTextEdit(row.text, parent);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setTabChangesFocus(true);
            box->setReadOnly(row.readOnly);
            if (row.readOnly)
                box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            box->setFocusPolicy(Qt::StrongFocus);
            widget = box;
        } else {
            auto *box = new QLineEdit(row.text, parent);
            box->setReadOnly(row.readOnly);
            widget = box;
        }
        break;
    }
    widget->setObjectName(row.name);
    if (const QString name = accessibleNameOf(row.name); !name.isEmpty())
        widget->setAccessibleName(name);
    widget->setGeometry(pixelRect(row));
    if (row.fontPoints > 0) {
        QFont font(QString::fromUtf16(fontFamily));
        font.setPointSizeF(row.fontPoints);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        widget->setFont(font);
    }
    if (auto *label = qobject_cast<QLabel *>(widget))
        fitCaption(label);
    return widget;
}

} // namespace

TerminalControls buildTerminalForm(QWidget *window)
{
    QHash<QString, QWidget *> byName;
    for (const ControlRow &row : terminalControls())
        byName.insert(row.name, createControl(row, window));
    // Names are looked up here once; a name missing from the table stops the program at
    // start-up rather than leaving a null control for a handler to meet.
    const auto find = [&byName](const QString &name) {
        QWidget *widget = byName.value(name);
        if (!widget)
            qFatal("the control table has no %s", qPrintable(name));
        return widget;
    };
    const auto get = [&find](auto *&slot, const char *name) {
        using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = qobject_cast<Widget *>(find(QString::fromLatin1(name)));
        if (!slot)
            qFatal("the control %s is of another kind", name);
    };
    TerminalControls c;
    get(c.settings, "Text1");
    get(c.status, "Text2");
    get(c.entry, "Text3");
    get(c.received, "Text4");
    get(c.changePort, "Command1");
    get(c.clearGrid, "Command2");
    get(c.exit, "Command3");
    get(c.displayOn, "Command5");
    get(c.displayOff, "Command6");
    get(c.allLedsOff, "Command7");
    get(c.openPort, "Command8");
    get(c.closePort, "Command9");
    for (int col = 0; col < gridSize; ++col) {
        for (int r = 0; r < gridSize; ++r)
            c.grid.cells[size_t(col)][size_t(r)] = qobject_cast<QCheckBox *>(find(cellName(col + 1, r + 1)));
        c.grid.columnBoxes[size_t(col)] = qobject_cast<QLineEdit *>(find(columnBoxName(col + 1)));
        c.grid.columnNumbers[size_t(col)] = qobject_cast<QLabel *>(find(columnNumberName(col + 1)));
        c.grid.rowNumbers[size_t(col)] = qobject_cast<QLabel *>(find(rowNumberName(col + 1)));
    }

    const QStringList &order = terminalTabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(find(order[i - 1]), find(order[i]));
    return c;
}

} // namespace ledterm
