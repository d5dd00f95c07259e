/*
 * Watches for a lost port from the moment the session reports the loss until an open succeeds, the
 * user presses a port button or the option is turned off. Each timer tick looks for the device
 * and, once it is there, submits an open through the session; the outcome returns by the session's
 * opened and openFailed signals. The flag m_opening ties the two halves together: it keeps a
 * second open from being submitted and tells an open made here from the user's.
 */
#include "window/port/reconnect.h"

#include "serial/portsuggestions.h"
#include "serial/serialsettings.h"
#include "files/settingkeys.h"
#include "files/settingsstore.h"
#include "window/port/portsession.h"
#include "words/portstatus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace ledterm {
namespace {

// The device file a settings text names, as the link opens it.
QString deviceOf(const QString &settingsText)
{
    const QByteArray utf8 = settingsText.toUtf8();
    const auto parsed = parseSettings(std::string_view(utf8.constData(), size_t(utf8.size())));
    const auto *settings = std::get_if<SerialSettings>(&parsed);
    if (!settings)
        return QString();
    // With Unix naming, ttyUSB0 becomes /dev/ttyUSB0, while a name that starts with a slash stays
    // as it is.
    const QString name = QString::fromStdString(systemPortName(settings->port));
    // Windows names a port by itself (COM5), Unix by a path under /dev.
    return hostPortNaming() == PortNaming::Windows || name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
}

} // namespace

Reconnect::Reconnect(PortSession &session, QLineEdit *statusLine, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_status(statusLine)
    , m_on(new QAction(QStringLiteral("Po odpojení připojit znovu"), this))
    , m_restore(new QAction(QStringLiteral("… a obnovit displej"), this))
{
    m_on->setObjectName(QStringLiteral("reconnect"));
    m_restore->setObjectName(QStringLiteral("reconnectRestoresDisplay"));
    m_on->setCheckable(true);
    m_restore->setCheckable(true);
    // False until chosen.
    const Remembered<bool> rememberOn(settingKeys::reconnect, false);
    const Remembered<bool> rememberRestore(settingKeys::reconnectRestoresDisplay, false);
    // Set before toggled is connected, so loading the choices does not write them back.
    m_on->setChecked(rememberOn.load());
    m_restore->setChecked(rememberRestore.load());
    m_restore->setEnabled(m_on->isChecked());
    connect(m_on, &QAction::toggled, this, [this, rememberOn](bool on) {
        rememberOn.store(on);
        m_restore->setEnabled(on);
        // The status line said it was waiting for the port; with the watch over it goes back to
        // saying the port was lost.
        if (!on && isWatching()) {
            stop();
            m_session.showStatus(m_lostText, QString::fromUtf16(lostSuffix));
        }
    });
    connect(m_restore, &QAction::toggled, this, [rememberRestore](bool on) { rememberRestore.store(on); });

    m_watch.setInterval(watchMs);
    connect(&m_watch, &QTimer::timeout, this, &Reconnect::watch);
    connect(&session, &PortSession::lost, this, &Reconnect::onLost);
    connect(&session, &PortSession::opened, this, &Reconnect::onOpened);
    // Only a failure of an open made here starts the retry pause; the user's own failed open
    // leaves it alone.
    connect(&session, &PortSession::openFailed, this, [this] {
        if (!m_opening)
            return;
        m_opening = false;
        m_lastFailure.start();
    });
    // The user's own open or close ends the watch.
    connect(&session, &PortSession::userAsked, this, &Reconnect::stop);

    m_status->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_status, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = makeMenu();
        // Each right click builds a new menu, which deletes itself on closing. The two actions
        // belong to this object and outlive it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_status->mapToGlobal(at));
    });
}

QMenu *Reconnect::makeMenu()
{
    QMenu *menu = m_status->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("StatusLineMenu"));
    menu->addSeparator();
    menu->addAction(m_on);
    menu->addAction(m_restore);
    return menu;
}

void Reconnect::onOpened(const QString &settingsText)
{
    // Read before the flag is cleared: the display is restored only after an open made here, not
    // after the user's.
    const bool ours = m_opening;
    m_opening = false;
    m_watch.stop();
    // Looked up while the device is present, since after unplugging its path no longer resolves.
    m_byId = adapterByIdFor(settingsText);
    if (ours && m_restore->isChecked())
        emit restoreDisplay();
}

void Reconnect::onLost(const QString &settingsText)
{
    if (!m_on->isChecked())
        return;
    m_lostText = settingsText;
    m_lostById = m_byId;
    m_opening = false;
    // An old failure must not hold back the first try after this loss.
    m_lastFailure.invalidate();
    // Replaces the lost verdict, which the session shows before it emits lost.
    m_session.showStatus(m_lostText, QString::fromUtf16(waitingSuffix));
    m_watch.start();
}

void Reconnect::watch()
{
    // After a failure at 0 ms, the ticks near 500, 1000 and 1500 ms return here, and the first one
    // at 2000 ms or later tries again.
    if (m_opening || (m_lastFailure.isValid() && m_lastFailure.elapsed() < retryMs))
        return;
    QString text;
    // The same path is preferred. If the adapter comes back as ttyUSB1 instead of ttyUSB0, its
    // by-id name still finds it, and the line settings of the lost text are put behind that name.
    if (const QString device = deviceOf(m_lostText); !device.isEmpty() && portPresent(device))
        text = m_lostText;
    else if (!m_lostById.isEmpty() && QFileInfo::exists(m_lostById))
        text = m_lostById + u':' + lineSettingsOf(m_lostText);
    if (text.isEmpty())
        return;
    // Set before the call, so that an outcome signalled from within openText is already known as
    // ours.
    m_opening = true;
    m_session.openText(text, m_cause);
}

void Reconnect::stop()
{
    // An open already submitted is not withdrawn here; with the flag cleared, its outcome no
    // longer restores the display or starts the retry pause.
    m_watch.stop();
    m_opening = false;
}

// The adapter's name under the by-id folder that leads to the same device, if any.
QString Reconnect::adapterByIdFor(const QString &settingsText) const
{
    // Both sides are resolved through their links, so two names for one device compare equal. A
    // device that does not exist resolves to an empty path.
    const QString device = QFileInfo(deviceOf(settingsText)).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    const QDir folder(m_byIdFolder);
    // QDir::System is needed because the entries lead to device files, which are not regular
    // files.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.canonicalFilePath() == device)
            return entry.absoluteFilePath();
    }
    return QString();
}

} // namespace ledterm
