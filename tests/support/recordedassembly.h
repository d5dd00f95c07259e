#pragma once

#include "app/assembly.h"
#include "words/portstatus.h"
#include "window/terminal.h"
#include "recordingcomlink.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace ledterm::test {

// A designed button, or any push button, of a window by its name.
inline QPushButton *button(const QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// Types the settings text into the window's box and clicks "OTEVŘÍT COM"; whether the
// status line then says it is open.
[[nodiscard]] inline bool openedByButton(QWidget *window, const QString &settingsText)
{
    window->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(settingsText);
    button(window, "Command8")->click();
    return window->findChild<QLineEdit *>(QStringLiteral("Text2"))->text()
           == settingsText + QString::fromUtf16(openedSuffix);
}

// The real window with every feature, on a link that records the calls it makes and never
// pauses: for what the window does, not when. Not shown: each test shows it as it needs.
struct RecordedAssembly {
    RecordingComLink link;
    Assembly app{link};
    Terminal &window{app.window()};

    QPushButton *button(const char *name) const { return test::button(&window, name); }
};

// A test whose every function gets a RecordedAssembly of its own: its init() and cleanup(),
// written once. A test that needs more before each function calls makeAssembly() in its own
// init(); the window is not shown unless the test shows it.
class RecordedAssemblyTest : public QObject {
    Q_OBJECT
protected:
    void makeAssembly()
    {
        m_f = std::make_unique<RecordedAssembly>();
        m_link = &m_f->link;
        m_app = &m_f->app;
        m_window = &m_f->window;
    }
    // Protected, so that Qt Test takes them for the test's init() and cleanup(), never for
    // test functions of their own.
protected slots:
    void init() { makeAssembly(); }
    void cleanup()
    {
        m_f.reset();
        m_app = nullptr;
        m_window = nullptr;
        m_link = nullptr;
    }

protected:
    std::unique_ptr<RecordedAssembly> m_f;
    RecordingComLink *m_link = nullptr;
    Assembly *m_app = nullptr;
    Terminal *m_window = nullptr;
};

} // namespace ledterm::test
