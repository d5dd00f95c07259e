#pragma once

#include <QObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

namespace ledterm {

// The device emulator for --demo: started on a pseudo-terminal of its own, named by a
// link in a private temporary folder, and ended with this object (a program killed
// outright takes it along too). The binary is looked for beside the program's own, as
// the build tree and the package place it; no path from the user reaches it. What it says
// goes to our standard error, but for the line that tells which settings text to type:
// the program puts that into the box itself.
class DemoEmulator : public QObject {
    Q_OBJECT
public:
    // program: the emulator to run (a test's); looked for as above when empty.
    explicit DemoEmulator(const QString &program = {});
    ~DemoEmulator() override;

    // Whether this system can run it: it needs a pseudo-terminal, which Windows has not.
    static constexpr bool possible()
    {
#ifdef Q_OS_WIN
        return false;
#else
        return true;
#endif
    }

    // Where its window goes: its frame's top left and its own size.
    void setWindowPlace(const QRect &place)
    {
        m_place = place;
    }
    // Starts it and waits until its link is there; false with the reason otherwise.
    bool start(QString *why);
    // Starts it again after it ended, without waiting: ready() once its port is there,
    // failed() with the reason otherwise.
    void startAgain();
    bool isRunning() const
    {
        return m_process.state() != QProcess::NotRunning;
    }
    qint64 processId() const
    {
        return m_process.processId();
    }
    // The settings text of its port, and the port's name in it.
    QString settingsText() const;
    QString device() const;

    // The first words of the emulator's line that names its settings text.
    static constexpr char typeThisPrefix[] = "Do pole nastavení napište: ";

signals:
    // It ended by itself (its window was closed, it was killed), not by this object.
    void ended();
    void ready();
    void failed(const QString &why);

private:
    bool launch(QString *why);
    bool linkReady() const;
    void passOnWhatItSaid();

    QString m_program;
    QRect m_place;
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_said; // standard error not yet passed on: the part of a line
    bool m_ending = false;
    QTimer m_readyWatch;
    int m_readyWaits = 0;
};

// Where the emulator's window goes on a screen (its available part): beside the main
// window's frame, as a second window would; it is then kept clear of the program's second
// windows. Its frame, not yet known, is taken as a typical title bar and border. Gives its
// frame's top left and its own size.
QRect placeEmulator(const QRect &screen, const QRect &mainFrame);

} // namespace ledterm
