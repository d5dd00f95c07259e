#pragma once

#include <QPlainTextEdit>

namespace ledterm {

// The animation window's notes on its strip: each frame a play stretched, the letters a
// text's font lacks. A few lines high whatever it holds, scrolled for the rest, so that it
// never takes room from the strip; emptied when the strip they speak of is replaced.
class NotesArea : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int shownLines = 3;

    explicit NotesArea(QWidget *parent = nullptr);

    void add(const QString &line);
    QStringList lines() const;
};

} // namespace ledterm
