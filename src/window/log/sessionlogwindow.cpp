/*
 * Shows the session log live in a list, saves or copies its entries, and turns a typed line into
 * bytes to send. The window does not send by itself: send() parses the line and emits
 * sendRequested, and whoever owns the window reports back through setSending, showProgress and
 * tell. New rows are followed in two steps, the scroll bar's place being read before they go in
 * and the scroll done afterwards. What the notice says is passed on through noted, except for
 * progress counts.
 */
#include "window/log/sessionlogwindow.h"

#include "device/byteline.h"
#include "words/czechcount.h"
#include "words/czechnumber.h"
#include "words/textcut.h"
#include "monitor/sessionlog.h"
#include "window/log/textfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ledterm {
namespace {

constexpr int noticeFrame = 5; // the notice's frame, margin and distance from the edge, at each side

// With uniform item sizes the list takes every row's size from the first row, which may be
// short; rows are given room for the longest entry (a received line with its bytes in hex)
// so that the horizontal scroll bar reaches the end of every one.
class WideRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        // Only the width is raised: with a "0" 8 pixels wide it is at least 560 * 8 = 4480 pixels.
        return {std::max(hint.width(), option.fontMetrics.horizontalAdvance(u'0') * widestEntry), hint.height()};
    }
    static constexpr int widestEntry = 560; // characters
};

// The position counts from 0 in the line and is shown from 1, so a wrong value at position 3 is
// told as character 4.
QString describeError(const QString &line, const ByteLineError &error)
{
    const QString token = quotedForMessage(QStringView(line).mid(error.position, error.length));
    const QString where = QStringLiteral("%1. údaj, znak %2").arg(error.token).arg(error.position + 1);
    if (error.reason == ByteLineError::Reason::TooLarge)
        return QStringLiteral("„%1“ (%2) je víc než 255. Nic neodešlo.").arg(token, where);
    // One arg call fills both places in a single pass, so a typed token such as %1100 is not
    // itself read as a place marker when the second text goes in.
    return QStringLiteral("„%1“ (%2) není bajt: pište 0–255, šestnáctkově 0x0C nebo $0C, dvojkově 0b1100 nebo %1100. "
                          "Nic neodešlo.")
        .arg(token, where);
}

} // namespace

// An empty result means the user cancelled, and save() then does nothing.
QString SessionLogWindow::askForSaveFile(QWidget *parent, const QString &caption, const QString &suggestedName)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedName, QStringLiteral("Text (*.txt);;Vše (*)"));
}

QString SessionLogWindow::sendCaption()
{
    return QStringLiteral("Odeslat");
}

// The log is held by reference and the list does not own its model, so the log must outlive this
// window.
SessionLogWindow::SessionLogWindow(SessionLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_log(log)
    , m_chooseFile(askForSaveFile)
{
    setObjectName(QStringLiteral("SessionLogWindow"));
    setWindowTitle(QStringLiteral("Záznam komunikace"));
    resize(760, 440);

    m_dropped = new QLabel(this);
    m_dropped->setObjectName(QStringLiteral("dropped"));
    m_dropped->hide();

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("entries"));
    m_list->setAccessibleName(QStringLiteral("Záznam komunikace"));
    // Every row one line of one font: the view then lays out only the rows it shows,
    // however many the log holds.
    m_list->setUniformItemSizes(true);
    m_list->setWordWrap(false);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setItemDelegate(new WideRowDelegate(m_list));
    m_list->setModel(&m_log);

    auto *saveButton = new QPushButton(QStringLiteral("Uložit…"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    auto *copyButton = new QPushButton(QStringLiteral("Kopírovat"), this);
    copyButton->setObjectName(QStringLiteral("copy"));
    auto *clearButton = new QPushButton(QStringLiteral("Vymazat"), this);
    clearButton->setObjectName(QStringLiteral("clear"));
    for (QPushButton *b : {saveButton, copyButton, clearButton})
        b->setAutoDefault(false);

    auto *sendLabel = new QLabel(QStringLiteral("Odeslat &bajty:"), this);
    m_sendLine = new QLineEdit(this);
    m_sendLine->setObjectName(QStringLiteral("sendLine"));
    m_sendLine->setAccessibleName(QStringLiteral("Odeslat bajty"));
    m_sendLine->setPlaceholderText(QStringLiteral("např. 11 7 $0C 1 nebo 0x0F,0,%1001"));
    m_sendLine->installEventFilter(this);
    // The "&b" in the label's text needs the buddy: its mnemonic puts the focus in the send line.
    sendLabel->setBuddy(m_sendLine);
    m_send = new QPushButton(sendCaption(), this);
    m_send->setObjectName(QStringLiteral("send"));
    m_send->setAutoDefault(false);
    m_stop = new QPushButton(QStringLiteral("Zastavit"), this);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setAutoDefault(false);
    m_stop->setToolTip(QStringLiteral("Zastaví odesílání řádku; zápis, který právě běží, se dokončí."));
    m_stop->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(copyButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(sendLabel);
    sendRow->addWidget(m_sendLine, 1);
    sendRow->addWidget(m_send);
    sendRow->addWidget(m_stop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_dropped);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(sendRow);
    // The notice stands along the bottom edge, over what lies there: room is kept for two
    // of its lines whether it shows or not, so that it covers neither the send line nor
    // the buttons, and nothing moves under the user's pointer when it comes.
    m_notice = new Notice(this);
    layout->addSpacing(2 * fontMetrics().lineSpacing() + 2 * noticeFrame);
    // m_progressShown is up only during the show() call in showProgress, so the connection must
    // stay a direct one for the counts to be told apart.
    connect(m_notice, &Notice::noted, this, [this](const QString &text) {
        if (!m_progressShown)
            emit noted(text);
    });

    // Copy also from the keyboard while the list has the focus.
    auto *copyKey = new QAction(QStringLiteral("Kopírovat vybrané záznamy"), this);
    copyKey->setShortcut(QKeySequence::Copy);
    // Only the list's own focus triggers it, so the copy key pressed in the send line still copies
    // from there.
    copyKey->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(copyKey);

    connect(saveButton, &QPushButton::clicked, this, &SessionLogWindow::save);
    connect(copyButton, &QPushButton::clicked, this, &SessionLogWindow::copySelected);
    connect(copyKey, &QAction::triggered, this, &SessionLogWindow::copySelected);
    connect(clearButton, &QPushButton::clicked, this, [this] {
        m_log.clear();
        tell(Notice::Kind::Result, {});
    });
    connect(m_send, &QPushButton::clicked, this, &SessionLogWindow::send);
    connect(m_stop, &QPushButton::clicked, this, &SessionLogWindow::stopRequested);
    connect(m_sendLine, &QLineEdit::returnPressed, this, &SessionLogWindow::send);
    connect(&m_log, &SessionLog::droppedChanged, this, &SessionLogWindow::showDropped);

    // Live: the newest entry stays in view while the user has not scrolled away from it.
    connect(&m_log, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar *bar = m_list->verticalScrollBar();
        // Read before the rows go in: at value 100 of 100 the list is at its end, but once the
        // maximum has grown to 103 the same value would look scrolled away. While a scroll is
        // queued the bar lags behind in just that way, so the earlier answer is kept.
        if (!m_scrollQueued)
            m_atBottom = bar->value() >= bar->maximum();
    });
    connect(&m_log, &QAbstractItemModel::rowsInserted, this, &SessionLogWindow::followNewRows);
    // The log may have dropped entries before this window was made, and the signal tells only of
    // later changes.
    showDropped(m_log.dropped());
}

// Rows that came while the window was hidden were not followed, so showing it goes to the end,
// wherever the list stood before.
void SessionLogWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once the window has its size: the newest entries in view.
    QTimer::singleShot(0, m_list, &QListView::scrollToBottom);
}

// Nobody is left to see a send's progress or to stop it.
void SessionLogWindow::closeEvent(QCloseEvent *event)
{
    // Emitted on a close whether or not a line is going, so the receiver must take a stop with
    // nothing to stop.
    emit stopRequested();
    QWidget::closeEvent(event);
}

// Only the stop button follows the state. Sending stays possible, as a further line waits behind
// the one under way.
void SessionLogWindow::setSending(bool sending)
{
    m_stop->setEnabled(sending);
}

// Starts in lower case and has no full stop because the session log controller builds sentences
// from it: it puts the count after "Zastaveno: " or raises its first letter.
QString SessionLogWindow::progressText(qsizetype sentBytes, qsizetype totalBytes)
{
    return QStringLiteral("odesláno %1 z %2")
        .arg(czechNumber(double(sentBytes)), czechCount(totalBytes, CzechNoun::Byte, CzechCase::Genitive));
}

// The flag keeps the count out of noted, and so out of the log, which would otherwise get an entry
// for each count shown.
void SessionLogWindow::showProgress(qsizetype sentBytes, qsizetype totalBytes)
{
    m_progressShown = true;
    m_notice->show(Notice::Kind::Result, progressText(sentBytes, totalBytes));
    m_progressShown = false;
}

void SessionLogWindow::followNewRows()
{
    if (!isVisible() || !m_atBottom || m_scrollQueued)
        return;
    // Once per turn of the event loop, however many batches came: each scroll lays the
    // view out again.
    m_scrollQueued = true;
    // With this as its context the call does not come once the window is deleted. The flag falls
    // only after the scroll, so the next rows are measured with the bar at its new place.
    QTimer::singleShot(0, this, [this] {
        m_list->scrollToBottom();
        m_scrollQueued = false;
    });
}

void SessionLogWindow::showDropped(qint64 dropped)
{
    m_dropped->setVisible(dropped > 0);
    // The shift by 20 bits turns bytes into whole MiB: 8388608 is shown as 8.
    m_dropped->setText(
        QStringLiteral("Starších záznamů vynecháno: %1 (drží se nejnovějších %2, přijatých řádků nejvýše %3 MiB)")
            .arg(dropped)
            .arg(SessionLog::maxEntries)
            .arg(SessionLog::maxReceivedBytes >> 20));
}

// Unlike showProgress, this leaves the flag down, so what the notice notes here goes on through
// noted.
void SessionLogWindow::tell(Notice::Kind kind, const QString &text, const QString &detail)
{
    m_notice->show(kind, text, detail);
}

void SessionLogWindow::save()
{
    const QString path = m_chooseFile(this, QStringLiteral("Uložit záznam komunikace"),
                                      QStringLiteral("zaznam-komunikace.txt"));
    if (path.isEmpty())
        return;
    // The whole log is written, not the selection. Its text is taken after the file is chosen, so
    // entries that came while the dialog was open are in it.
    if (const auto problem = saveTextFile(path, m_log.text()))
        tell(Notice::Kind::Error, QStringLiteral("Záznam nelze uložit do „%1“: %2").arg(path, problem->reason()),
             problem->detail);
    else
        tell(Notice::Kind::Result, QStringLiteral("Záznam uložen do „%1“.").arg(path));
}

void SessionLogWindow::copySelected()
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // The selection need not come in row order: rows picked as 7, then 3, are copied as 3, then 7.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex &row : rows)
        text += row.data().toString() + u'\n';
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// A line goes whole or not at all: one wrong value refuses it, and the text stays in the box to be
// mended.
void SessionLogWindow::send()
{
    const QString line = m_sendLine->text();
    const ByteLine parsed = parseByteLine(line);
    if (parsed.error) {
        tell(Notice::Kind::Refusal, describeError(line, *parsed.error));
        m_sendLine->setFocus();
        // Selects the wrong value, so that typing replaces it.
        m_sendLine->setSelection(int(parsed.error->position), int(parsed.error->length));
        return;
    }
    // A line without values is no error; the box, the notice and the history stay as they are.
    if (parsed.bytes.empty())
        return;
    // Cleared before the signal goes out: the receiver may answer through tell or showProgress
    // within the emit, and clearing later would wipe that answer.
    tell(Notice::Kind::Result, {});
    // The history keeps the text as typed, so $0C comes back as $0C and not as 12.
    m_history.add(line);
    m_sendLine->clear();
    QByteArray bytes;
    // Where char is signed, 200 is held as -56, the same eight bits.
    for (quint8 b : parsed.bytes)
        bytes.append(char(b));
    emit sendRequested(bytes);
}

// Takes Up and Down from the send line before it sees them; its other keys go on to it untouched.
bool SessionLogWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sendLine && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        std::optional<QString> line;
        // The box's present text goes along so that Down can bring back an unfinished line.
        if (key->key() == Qt::Key_Up)
            line = m_history.older(m_sendLine->text());
        else if (key->key() == Qt::Key_Down)
            line = m_history.newer();
        else
            return false;
        if (line)
            m_sendLine->setText(*line);
        // The key is used up even when the history has no line to give; the text then stays as it
        // is.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ledterm
