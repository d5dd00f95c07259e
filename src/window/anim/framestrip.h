#pragma once

#include "pattern/animation.h"

#include <QAbstractListModel>
#include <QListView>

namespace ledterm {

// The frames as a list model: a frame's picture is drawn when the view asks for it, so a
// strip of thousands of frames shows as fast as the few in sight.
class FrameModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setFrames(const Frames &frames);
    void setFrame(int index, const Frame &frame);
    // Tells no view: the mark changes no item's size, and an icon-mode view told of a
    // change measures the item again. The strip repaints the two items itself.
    void setPlaying(int index) { m_playing = index; }
    int playing() const { return m_playing; }
    const Frames &frames() const { return m_frames; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Frames m_frames;
    int m_playing = -1;
};

// The strip of frames as a row of small 8x8 pictures, each with its time beneath; a click
// selects a frame, and the frame that plays is marked.
class FrameStrip : public QListView {
    Q_OBJECT
public:
    explicit FrameStrip(QWidget *parent = nullptr);

    void showAnimation(const Animation &animation);
    void showFrame(int index, const Frame &frame);
    void showSelected(int index);
    // Marks the frame that plays (its caption on a yellow ground); -1: none.
    void showPlaying(int index);
    // Where frame index is drawn, in the viewport's coordinates.
    QRect frameRect(int index) const { return visualRect(m_model.index(index)); }
    // Off: every item painted by the style each time it is asked for, as the kept
    // pictures must look (on by default).
    void setPicturesKept(bool kept);

    // The picture a frame is drawn as, one square of side scale a LED.
    static QPixmap picture(const Pattern &columns, int scale);

signals:
    void frameClicked(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    class FrameDelegate;
    FrameModel m_model;
    FrameDelegate *m_delegate;
};

} // namespace ledterm
