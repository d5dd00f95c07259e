#pragma once

#include "pattern/animation.h"

#include <QListWidget>

namespace ledterm {

// The strip of frames as a row of small 8x8 pictures, each with its time beneath; a click
// selects a frame, and the frame that plays is marked.
class FrameStrip : public QListWidget {
    Q_OBJECT
public:
    explicit FrameStrip(QWidget *parent = nullptr);

    void showAnimation(const Animation &animation);
    void showFrame(int index, const Frame &frame);
    void showSelected(int index);
    // Marks the frame that plays (its caption on a yellow ground); -1: none.
    void showPlaying(int index);

    // The picture a frame is drawn as, one square of side scale a LED.
    static QPixmap picture(const Pattern &columns, int scale);

signals:
    void frameClicked(int index);

private:
    QString caption(int index) const;

    std::vector<int> m_ms;
    int m_playing = -1;
};

} // namespace ledterm
