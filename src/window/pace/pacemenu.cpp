#include "window/pace/pacemenu.h"

#include "device/linepace.h"
#include "window/port/portsession.h"
#include "words/czechnumber.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

namespace ledterm {
namespace {

// The line the open port runs at; a rate of 0 (nothing known) when no port is open.
SerialSettings openLine(const PortSession &port)
{
    if (!port.isOpen())
        return {};
    const ParsedSettings parsed = parseSettings(port.openedText().toStdString());
    if (const auto *settings = std::get_if<SerialSettings>(&parsed))
        return *settings;
    return {};
}

// "rychlostí linky (4,17 ms)": the byte time of the line last opened (the animation window's
// pace row shows the same); without a figure before any line opened.
QString linePaceCaption(const PortSession &port)
{
    const ParsedSettings parsed = parseSettings(port.openedText().toStdString());
    const auto *settings = std::get_if<SerialSettings>(&parsed);
    const double ms = settings ? lineByteMs(*settings) : 0;
    return ms > 0 ? QStringLiteral("rychlostí linky (%1 ms)").arg(czechNumber(ms)) : QStringLiteral("rychlostí linky");
}

QString paceCaption(double ms)
{
    return QStringLiteral("%1 ms").arg(czechNumber(ms));
}

std::optional<double> askForPace(QWidget *parent, double currentMs)
{
    bool ok = false;
    const double ms = QInputDialog::getDouble(
        parent, QStringLiteral("Tempo odesílání"),
        QStringLiteral("Pauza po každém bajtu (%1 až %2 ms):").arg(czechNumber(paceMinMs), czechNumber(paceMaxMs)),
        currentMs, 0, paceMaxMs, 2, &ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

} // namespace

PaceMenu::PaceMenu(QWidget *window, const Uses &uses)
    : QObject(window)
    , m_window(window)
    , m_pace(uses.pace)
    , m_port(uses.port)
    , m_notice(uses.notice)
    , m_choose(askForPace)
    , m_menu(new QMenu(QStringLiteral("Tempo odesílání"), window))
    , m_paces(new QActionGroup(this))
{
    setObjectName(QStringLiteral("PaceMenuPart"));
    // A pace remembered from a faster line: the user learns it on opening this one.
    connect(&m_port, &PortSession::opened, this, [this] {
        if (const auto problem = paceProblem(m_pace.ms(), openLine(m_port)))
            refuse(*problem);
    });

    m_menu->setObjectName(QStringLiteral("PaceMenu"));
    m_menu->setToolTip(QStringLiteral("Pauza po každém bajtu, který posílají nástroje mřížky, živé odesílání "
                                      "a řádek záznamu; tlačítka okna a zadání hodnoty mají své pauzy."));
    m_menu->setToolTipsVisible(true);
    m_paces->setExclusive(true);
    for (double ms : pacePresetsMs) {
        auto *action = m_menu->addAction(paceCaption(ms));
        action->setObjectName(QStringLiteral("pace%1").arg(ms));
        action->setCheckable(true);
        action->setData(ms);
        m_paces->addAction(action);
        connect(action, &QAction::triggered, this, [this, ms] { choose(ms); });
    }
    // Each byte as soon as the one before has left the line: the line's own byte time.
    m_line = m_menu->addAction(QStringLiteral("rychlostí linky"));
    m_line->setObjectName(QStringLiteral("paceLine"));
    m_line->setCheckable(true);
    m_paces->addAction(m_line);
    connect(m_line, &QAction::triggered, this, [this] {
        m_pace.setAtLineSpeed();
        show();
    });
    m_menu->addSeparator();
    m_other = m_menu->addAction(QStringLiteral("Jiné…"));
    m_other->setObjectName(QStringLiteral("paceOther"));
    m_other->setCheckable(true);
    m_paces->addAction(m_other);
    connect(m_other, &QAction::triggered, this, [this] {
        const std::optional<double> ms = m_choose(m_window, m_pace.ms());
        if (ms)
            choose(*ms);
        else
            show();
    });
    connect(&m_pace, &Pace::changed, this, &PaceMenu::show);
    connect(&m_port, &PortSession::opened, this, &PaceMenu::show);
    connect(m_menu, &QMenu::aboutToShow, this, &PaceMenu::show);
    show();
}

// The pace in force checked; one that is no preset shown on "Jiné…".
void PaceMenu::show()
{
    const double ms = m_pace.ms();
    QAction *checked = m_other;
    for (QAction *a : m_paces->actions())
        if (a != m_other && a != m_line && a->data().toDouble() == ms)
            checked = a;
    if (m_pace.atLineSpeed())
        checked = m_line;
    checked->setChecked(true);
    m_line->setText(linePaceCaption(m_port));
    m_other->setText(checked == m_other ? QStringLiteral("Jiné… (%1)").arg(paceCaption(ms)) : QStringLiteral("Jiné…"));
}

void PaceMenu::choose(double ms)
{
    if (const auto problem = paceProblem(ms, openLine(m_port)))
        refuse(*problem);
    else
        m_pace.setMs(ms);
    show();
}

void PaceMenu::refuse(const QString &problem)
{
    m_notice.show(Notice::Kind::Error, QStringLiteral("Tempo odesílání: %1").arg(problem));
}

} // namespace ledterm
