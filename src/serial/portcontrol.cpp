#include "portcontrol.h"

namespace ledterm {

QString describeOpenFailure(const OpenOutcome &outcome)
{
    switch (outcome.failure) {
    case OpenFailure::None: return {};
    case OpenFailure::NotFound: return QStringLiteral("port neexistuje");
    case OpenFailure::AccessDenied: return QStringLiteral("přístup odepřen, chybí členství ve skupině dialout");
    case OpenFailure::InUse: return QStringLiteral("port používá jiný program");
    case OpenFailure::Other: return outcome.systemMessage;
    case OpenFailure::Malformed: break;
    }
    switch (outcome.field) {
    case SettingsField::Port: return QStringLiteral("chybí název portu před dvojtečkou");
    case SettingsField::LineSettings: return QStringLiteral("za dvojtečkou má stát rychlost,parita,data,stop");
    case SettingsField::Baud: return QStringLiteral("chybná rychlost");
    case SettingsField::Parity: return QStringLiteral("chybná parita, platí N, E, O, M, S");
    case SettingsField::DataBits: return QStringLiteral("chybný počet datových bitů, platí 5 až 8");
    case SettingsField::StopBits: return QStringLiteral("chybný počet stop bitů, platí 1, 1.5, 2");
    }
    return {};
}

OpenOutcome openPort(ComLink &link, const QString &settingsText)
{
    // The library takes the text in the system's 8-bit encoding, as a device path needs it.
    const OpenOutcome outcome = link.OPENCOM(settingsText.toLocal8Bit());
    link.DTR(0);
    link.RTS(0);
    return outcome;
}

QString openStatus(const QString &settingsText, const OpenOutcome &outcome)
{
    if (outcome.ok())
        return settingsText + QString::fromUtf16(openedSuffix);
    return settingsText + QString::fromUtf16(cannotOpenSuffix) + QStringLiteral(" (") + describeOpenFailure(outcome) + u')';
}

QString lostPortStatus(const QString &openedSettingsText)
{
    return openedSettingsText + QString::fromUtf16(lostSuffix);
}

QString closePort(ComLink &link, const QString &settingsText)
{
    closeLink(link);
    return settingsText + QString::fromUtf16(closedSuffix);
}

} // namespace ledterm
