#include "files/settingsstore.h"

#include "files/settingkeys.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <memory>

namespace ledterm {
namespace {

const QString name = QString::fromUtf16(appName);

std::atomic_bool g_readOnly = false;

// Where a default-constructed store put the pace and the orientation before the program named
// its organisation.
QString oldStorePath()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"), name)
        .fileName();
}

// What that store ever held: nothing else in it is ours (a damaged file's junk among it).
constexpr QLatin1String oldKeys[] = {settingKeys::paceMs, settingKeys::orientation};

void sayOnce(const QString &line)
{
    std::fputs(qPrintable(name + QStringLiteral(": ") + line + u'\n'), stderr);
    std::fflush(stderr);
}

// The old file, if it can be read; null when it cannot.
std::unique_ptr<QSettings> readOld(const QString &path)
{
    QFile probe(path);
    // A file that cannot be read has no keys for QSettings, as an empty one: ask the file.
    if (!probe.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::NativeFormat);
}

void moveOldValues(QSettings &into)
{
    const QString path = oldStorePath();
    if (!QFile::exists(path))
        return;
    const std::unique_ptr<QSettings> old = readOld(path);
    if (!old) {
        sayOnce(
            QStringLiteral("starší nastavení %1 nelze přečíst; zůstává, kde je, a nic z něj se nepřeneslo").arg(path));
        return;
    }
    // A value already in the new file was chosen later: it stays.
    QList<std::pair<QString, QVariant>> moved;
    for (QLatin1String key : oldKeys) {
        const QString k = key;
        if (old->contains(k) && !into.contains(k)) {
            into.setValue(k, old->value(k));
            moved.push_back({k, old->value(k)});
        }
    }
    into.sync();
    // The old file goes only once the new one, read back from the disk, holds what moved.
    QSettings check(into.fileName(), QSettings::NativeFormat);
    bool safe = into.status() == QSettings::NoError && check.status() == QSettings::NoError;
    for (const auto &[key, value] : moved)
        safe = safe && check.value(key) == value;
    if (!safe) {
        sayOnce(QStringLiteral("starší nastavení %1 nelze přenést do %2; zůstává, kde je").arg(path, into.fileName()));
        return;
    }
    QFile::remove(path);
}

QSettings newStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace

QSettings settingsStore()
{
    static std::atomic_bool moved = false;
    if (!g_readOnly && !moved.exchange(true)) {
        QSettings store = newStore();
        moveOldValues(store);
    }
    return newStore();
}

void readSettingsOnly()
{
    g_readOnly = true;
}

bool settingsWritable()
{
    return !g_readOnly;
}

QVariant storedSetting(const QString &key)
{
    const QVariant value = settingsStore().value(key);
    if (value.isValid() || !g_readOnly)
        return value;
    // Not moved yet, and not by this process: what the old file holds still counts.
    for (QLatin1String known : oldKeys) {
        if (key == known) {
            if (const std::unique_ptr<QSettings> old = readOld(oldStorePath()))
                return old->value(key);
        }
    }
    return value;
}

} // namespace ledterm
