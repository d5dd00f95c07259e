// Drives the window through a short session with the emulator and saves the screen, the
// window beside the emulator's, as a PNG for the README. Run by tools/make-pictures.sh on
// Xvfb, with the emulator already listening: demo-picture SETTINGS-TEXT OUT.png
#include "gate/pause.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

using namespace ledterm;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: demo-picture SETTINGS-TEXT OUT.png");
        return 2;
    }
    QSerialComLink link{pauseHandler};
    Assembly assembly(link);
    Terminal &window = assembly.window();
    window.move(0, 0);
    window.show();

    QTimer::singleShot(500, &window, [&] {
        window.findChild<QLineEdit *>("Text1")->setText(QString::fromLocal8Bit(argv[1]));
        window.findChild<QPushButton *>("Command8")->click();
        window.findChild<QPushButton *>("Command5")->click();
        auto *entry = window.findChild<QPlainTextEdit *>("Text3");
        // As typed: the text grows at its end, and the box follows the cursor there.
        const auto type = [entry](const QString &line) {
            entry->moveCursor(QTextCursor::End);
            entry->insertPlainText(line + u'\n');
        };
        type(QStringLiteral("11"));
        type(QStringLiteral("7"));
        const char *heart[] = {".##..##.", "########", "########", "########",
                               ".######.", "..####..", "...##...", "........"};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                window.findChild<QCheckBox *>(QStringLiteral("Check%1").arg(8 * c + r + 1))
                    ->setChecked(heart[r][c] == '#');
        QTimer::singleShot(300, &window, [&, type] {
            for (int c = 1; c <= 8; ++c) {
                type(QString::number(c));
                type(window.findChild<QLineEdit *>(QStringLiteral("Text%1").arg(4 + c))->text());
            }
            QTimer::singleShot(1500, &window, [&] {
                const QRect area(0, 0, 1060, 400);
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(QString::fromLocal8Bit(argv[2]));
                QCoreApplication::exit(0);
            });
        });
    });
    return QApplication::exec();
}
