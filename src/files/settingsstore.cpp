#include "files/settingsstore.h"

#include <QFile>

#include <atomic>

namespace ledterm {
namespace {

const QString name = QString::fromUtf16(appName);

// Where a default-constructed store put the pace and the orientation before the program named
// its organisation.
QSettings oldStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Unknown Organization"), name);
}

void moveOldValues(QSettings &into)
{
    QSettings old = oldStore();
    const QString path = old.fileName();
    if (!QFile::exists(path))
        return;
    // A value already in the new file was chosen later: it stays.
    for (const QString &key : old.allKeys())
        if (!into.contains(key))
            into.setValue(key, old.value(key));
    into.sync();
    if (into.status() == QSettings::NoError)
        QFile::remove(path);
}

} // namespace

QSettings settingsStore()
{
    static std::atomic_bool moved = false;
    if (!moved.exchange(true)) {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, name, name);
        moveOldValues(store);
    }
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

} // namespace ledterm
