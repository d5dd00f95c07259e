#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>

namespace ledterm {

// The one file every remembered setting lives in, named outright so that the window, the
// tools, the tests and a program without a window share it:
// ~/.config/led-matrix-terminal/led-matrix-terminal.conf ($XDG_CONFIG_HOME if set). What an
// older build kept in "Unknown Organization/led-matrix-terminal.conf" is moved here the
// first time the store is asked for in a process that may write: its known keys only, and
// the old file removed only once the new one, read back, holds them; an old file that
// cannot be read or moved stays, and standard error says so once.
QSettings settingsStore();

// For a process without a window: from now on it reads what the window remembered and
// writes nothing, not even the move of the old file (whose values it then reads).
void readSettingsOnly();
bool settingsWritable();

// A remembered value as this process sees it: the store's, or, read only and not yet
// moved, the old file's.
QVariant storedSetting(const QString &key);

// The program's name: its settings folder and file, and the application's name.
inline constexpr char16_t appName[] = u"led-matrix-terminal";

// Whether a setting chosen in this process is written to the file; a program that sets a
// pace for one run only reads the remembered one.
enum class Remember { Yes, No };

// One remembered value of type T under key: read with a default and a check that puts a
// stored value right (or refuses it), written at once, since the program may end by a
// signal or a lost display.
template <typename T> class Remembered {
public:
    using Check = std::function<T(const QVariant &stored, const T &fallback)>;

    Remembered(QString key, T fallback, Check check = {})
        : m_key(std::move(key))
        , m_fallback(std::move(fallback))
        , m_check(std::move(check))
    {
    }

    T load() const
    {
        const QVariant stored = storedSetting(m_key);
        if (m_check)
            return m_check(stored, m_fallback);
        return stored.isValid() && stored.canConvert<T>() ? stored.value<T>() : m_fallback;
    }
    void store(const T &value) const
    {
        if (!settingsWritable())
            return;
        QSettings settings = settingsStore();
        settings.setValue(m_key, QVariant::fromValue(value));
        settings.sync();
    }
    // Takes the value out of the file: what is there cannot be put right.
    void forget() const
    {
        if (!settingsWritable())
            return;
        QSettings settings = settingsStore();
        settings.remove(m_key);
        settings.sync();
    }
    const QString &key() const { return m_key; }

private:
    QString m_key;
    T m_fallback;
    Check m_check;
};

} // namespace ledterm
