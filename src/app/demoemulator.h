#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ledterm {

// The device emulator for --demo: started on a pseudo-terminal of its own, named by a
// link in a private temporary folder, and ended with this object (a program killed
// outright takes it along too). The binary is looked for beside the program's own, as
// the build tree and the package place it; no path from the user reaches it.
class DemoEmulator {
public:
    DemoEmulator();
    ~DemoEmulator();
    DemoEmulator(const DemoEmulator &) = delete;
    DemoEmulator &operator=(const DemoEmulator &) = delete;

    // Starts it and waits until its link is there; false with the reason otherwise.
    bool start(QString *why);
    // The settings text of its port, and the port's name in it.
    QString settingsText() const;
    QString device() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace ledterm
