#include "portstatus.h"

namespace ledterm {
namespace {

// A setting that the text names correctly but the port cannot take.
QString notApplied(SettingsField field)
{
    switch (field) {
    case SettingsField::Baud: return QStringLiteral("port neumí tuto rychlost");
    case SettingsField::Parity: return QStringLiteral("port neumí tuto paritu");
    case SettingsField::DataBits: return QStringLiteral("port neumí tento počet datových bitů");
    case SettingsField::StopBits: return QStringLiteral("port neumí tento počet stop bitů, 1.5 jen s 5 datovými bity");
    case SettingsField::Port:
    case SettingsField::PortNul:
    case SettingsField::LineSettings: break;
    }
    return QStringLiteral("port neumí tato nastavení");
}

} // namespace

QString describeOpenFailure(const OpenOutcome &outcome)
{
    switch (outcome.failure) {
    case OpenFailure::None: return {};
    case OpenFailure::NotFound: return QStringLiteral("port neexistuje");
    case OpenFailure::AccessDenied: return QStringLiteral("přístup odepřen, chybí členství ve skupině dialout");
    case OpenFailure::InUse: return QStringLiteral("port používá jiný program");
    case OpenFailure::NotSerialPort: return QStringLiteral("není sériový port");
    case OpenFailure::Directory: return QStringLiteral("je to složka");
    case OpenFailure::Other: return outcome.systemMessage;
    case OpenFailure::NotApplied: return notApplied(outcome.field);
    case OpenFailure::Malformed: break;
    }
    switch (outcome.field) {
    case SettingsField::Port: return QStringLiteral("chybí název portu před dvojtečkou");
    case SettingsField::PortNul: return QStringLiteral("název portu obsahuje nulový znak");
    case SettingsField::LineSettings: return QStringLiteral("za dvojtečkou má stát rychlost,parita,data,stop");
    case SettingsField::Baud: return QStringLiteral("chybná rychlost");
    case SettingsField::Parity: return QStringLiteral("chybná parita, platí N, E, O, M, S");
    case SettingsField::DataBits: return QStringLiteral("chybný počet datových bitů, platí 5 až 8");
    case SettingsField::StopBits: return QStringLiteral("chybný počet stop bitů, platí 1, 1.5, 2");
    }
    return {};
}

QString openVerdict(const OpenOutcome &outcome)
{
    if (outcome.ok())
        return QString::fromUtf16(openedSuffix);
    return QString::fromUtf16(cannotOpenSuffix) + QStringLiteral(" (") + describeOpenFailure(outcome) + u')';
}

QString statusText(const QString &settingsText, const QString &verdict)
{
    if (settingsText.size() <= statusSettingsLimit)
        return settingsText + verdict;
    // The start names the port, the end the line settings; neither is cut inside a character.
    qsizetype head = statusSettingsLimit / 3;
    if (settingsText.at(head).isLowSurrogate())
        --head;
    qsizetype tail = statusSettingsLimit - head - 1;
    if (settingsText.at(settingsText.size() - tail).isLowSurrogate())
        --tail;
    return settingsText.left(head) + u'…' + settingsText.right(tail) + verdict;
}

} // namespace ledterm
