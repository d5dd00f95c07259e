#include "window/grid/levelandpace.h"

#include "window/port/portsession.h"

#include "words/czechnumber.h"
#include "device/linepace.h"
#include "device/max7219registers.h"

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
    const double ms = QInputDialog::getDouble(parent, QStringLiteral("Tempo odesílání"),
                                              QStringLiteral("Pauza po každém bajtu (%1 až %2 ms):")
                                                  .arg(czechNumber(paceMinMs), czechNumber(paceMaxMs)),
                                              currentMs, 0, paceMaxMs, 2, &ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

} // namespace

LevelAndPace::LevelAndPace(QMenu *menu, QWidget *window, const PortSession &port, const DeviceShadow &shadow,
                           PacedLink &link, Pace &pace, Send send, Tell tell, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_window(window)
    , m_port(port)
    , m_shadow(shadow)
    , m_pace(pace)
    , m_send(std::move(send))
    , m_tell(std::move(tell))
    , m_choosePace(askForPace)
{
    // A port opened again may lead to a device that was reset: its level is not known.
    connect(&port, &PortSession::opened, this, &LevelAndPace::markLevelSent);
    // Whatever set the level: this menu, "Připravit displej", the send line, a typed pair.
    connect(&link, &PacedLink::byteSent, this, &LevelAndPace::markLevelSent);
    // A pace remembered from a faster line: the user learns it on opening this one.
    connect(&port, &PortSession::opened, this, [this] {
        if (const auto problem = paceProblem(m_pace.ms(), openLine(m_port)))
            m_tell(QStringLiteral("Tempo odesílání: %1").arg(*problem));
    });

    QMenu *brightness = menu->addMenu(QStringLiteral("Jas"));
    brightness->setObjectName(QStringLiteral("BrightnessMenu"));
    // The mark is the level last sent, not the one last chosen: a choice waits in the gate
    // and sends nothing while the port is closed.
    m_levels = new QActionGroup(this);
    m_levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int level = 0; level <= max7219::intensityMax; ++level) {
        auto *action = new QAction(QString::number(level), this);
        action->setObjectName(QStringLiteral("brightness%1").arg(level));
        action->setCheckable(true);
        m_levels->addAction(action);
        brightness->addAction(action);
        connect(action, &QAction::triggered, this, [this, level] {
            // Marked once its write has gone: a choice refused on a closed port, or dropped
            // by a close before its turn, leaves the mark as it was.
            m_send(level);
            markLevelSent(); // the action checked itself
        });
    }
}

void LevelAndPace::markLevelSent()
{
    const QList<QAction *> levels = m_levels->actions();
    for (int level = 0; level < levels.size(); ++level)
        levels[level]->setChecked(level == m_shadow.intensity());
}

void LevelAndPace::addPaceMenu()
{
    QMenu *paces = m_menu->addMenu(QStringLiteral("Tempo odesílání"));
    paces->setObjectName(QStringLiteral("PaceMenu"));
    paces->setToolTip(QStringLiteral("Pauza po každém bajtu, který posílají nástroje mřížky, živé odesílání "
                                     "a řádek záznamu; tlačítka okna a zadání hodnoty mají své pauzy."));
    paces->setToolTipsVisible(true);
    m_paces = new QActionGroup(this);
    m_paces->setExclusive(true);
    for (double ms : pacePresetsMs) {
        auto *action = paces->addAction(paceCaption(ms));
        action->setObjectName(QStringLiteral("pace%1").arg(ms));
        action->setCheckable(true);
        action->setData(ms);
        m_paces->addAction(action);
        connect(action, &QAction::triggered, this, [this, ms] { choosePace(ms); });
    }
    // Each byte as soon as the one before has left the line: the line's own byte time.
    m_linePace = paces->addAction(QStringLiteral("rychlostí linky"));
    m_linePace->setObjectName(QStringLiteral("paceLine"));
    m_linePace->setCheckable(true);
    m_paces->addAction(m_linePace);
    connect(m_linePace, &QAction::triggered, this, [this] {
        m_pace.setAtLineSpeed();
        showPace();
    });
    paces->addSeparator();
    m_otherPace = paces->addAction(QStringLiteral("Jiné…"));
    m_otherPace->setObjectName(QStringLiteral("paceOther"));
    m_otherPace->setCheckable(true);
    m_paces->addAction(m_otherPace);
    connect(m_otherPace, &QAction::triggered, this, [this] {
        const std::optional<double> ms = m_choosePace(m_window, m_pace.ms());
        if (ms)
            choosePace(*ms);
        else
            showPace();
    });
    connect(&m_pace, &Pace::changed, this, &LevelAndPace::showPace);
    connect(&m_port, &PortSession::opened, this, &LevelAndPace::showPace);
    connect(paces, &QMenu::aboutToShow, this, &LevelAndPace::showPace);
    showPace();
}

// The pace in force checked; one that is no preset shown on "Jiné…".
void LevelAndPace::showPace()
{
    const double ms = m_pace.ms();
    QAction *checked = m_otherPace;
    for (QAction *a : m_paces->actions())
        if (a != m_otherPace && a != m_linePace && a->data().toDouble() == ms)
            checked = a;
    if (m_pace.atLineSpeed())
        checked = m_linePace;
    checked->setChecked(true);
    m_linePace->setText(linePaceCaption(m_port));
    m_otherPace->setText(checked == m_otherPace ? QStringLiteral("Jiné… (%1)").arg(paceCaption(ms)) : QStringLiteral("Jiné…"));
}

void LevelAndPace::choosePace(double ms)
{
    if (const auto problem = paceProblem(ms, openLine(m_port)))
        m_tell(QStringLiteral("Tempo odesílání: %1").arg(*problem));
    else
        m_pace.setMs(ms);
    showPace();
}

} // namespace ledterm
