/*
 * Composes the port's status line in Czech. openVerdict picks the suffix for an open's outcome
 * and, when it failed, adds the reason in brackets from describeOpenFailure, which goes by the
 * kind of failure first and by the settings field where the kind alone does not tell enough.
 * statusText puts a verdict behind the settings text and shortens only the settings. Nothing is
 * stored between calls.
 */
#include "portstatus.h"

#include <cerrno>

namespace ledterm {
namespace {

// The C library's words for the errors an open of a port can meet, as its cause in
// Czech; words it does not know (another system's, a driver's own) pass as they are.
QString czechCause(const QString &systemMessage)
{
    static const std::pair<int, const char *> causes[] = {
        {EIO, "chyba vstupu a výstupu zařízení"},
        {ENXIO, "zařízení není připojeno"},
        {ENODEV, "zařízení není připojeno"},
        {EBUSY, "zařízení je zaneprázdněné"},
        {EAGAIN, "zařízení teď neodpovídá, zkuste to znovu"},
        {EINVAL, "zařízení tato nastavení nebere"},
        {ENOMEM, "nedostatek paměti"},
        {EMFILE, "příliš mnoho otevřených souborů"},
        {ENFILE, "příliš mnoho otevřených souborů"},
        {EPERM, "operace není povolena"},
        {EROFS, "zařízení je jen pro čtení"},
        {ELOOP, "v cestě je příliš mnoho symbolických odkazů"},
        {ENAMETOOLONG, "název portu je příliš dlouhý"},
    };
    // Only the message is at hand here, not its error number, so each known number is turned into
    // the system's text and compared. The match is exact: a message with anything added to it
    // passes through untranslated.
    for (const auto &[error, czech] : causes) {
        if (systemMessage == qt_error_string(error))
            return QString::fromUtf8(czech);
    }
    return systemMessage;
}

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
    // The port name and the line settings as a whole have no wording of their own, so they get
    // this general one.
    return QStringLiteral("port neumí tato nastavení");
}

} // namespace

QString describeOpenFailure(const OpenOutcome &outcome)
{
    // Every kind but Malformed returns from this switch; Malformed falls through to the next one,
    // where the field says which part of the text is wrong.
    switch (outcome.failure) {
    case OpenFailure::None: return {};
    case OpenFailure::NotFound: return QStringLiteral("port neexistuje");
    case OpenFailure::AccessDenied: return QStringLiteral("přístup odepřen, chybí členství ve skupině dialout");
    case OpenFailure::InUse: return QStringLiteral("port používá jiný program");
    case OpenFailure::NotSerialPort: return QStringLiteral("není sériový port");
    case OpenFailure::Directory: return QStringLiteral("je to složka");
    case OpenFailure::Other: return czechCause(outcome.systemMessage);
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
    // A missing port gives " : NELZE OTEVŘÍT (port neexistuje)".
    return QString::fromUtf16(cannotOpenSuffix) + QStringLiteral(" (") + describeOpenFailure(outcome) + u')';
}

QString statusText(const QString &settingsText, const QString &verdict)
{
    if (settingsText.size() <= statusSettingsLimit)
        return settingsText + verdict;
    // The start names the port, the end the line settings; neither is cut inside a character.
    qsizetype head = statusSettingsLimit / 3;
    // The unit at head is the first one dropped. If it is a low surrogate, its high half would be
    // the last one kept, so that half goes too: 66 becomes 65.
    if (settingsText.at(head).isLowSurrogate())
        --head;
    // The 1 is the ellipsis: 66 + 1 + 133 = 200 units. A head shortened to 65 leaves 134 for the
    // tail.
    qsizetype tail = statusSettingsLimit - head - 1;
    // Here the unit is the first one kept; a low surrogate would stand without its high half, so
    // it is dropped. The text is longer than the limit, so the index is in range.
    if (settingsText.at(settingsText.size() - tail).isLowSurrogate())
        --tail;
    return settingsText.left(head) + u'…' + settingsText.right(tail) + verdict;
}

} // namespace ledterm
