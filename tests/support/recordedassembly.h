#pragma once

#include "app/assembly.h"
#include "words/portstatus.h"
#include "window/terminal.h"
#include "recordingcomlink.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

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

} // namespace ledterm::test
