#pragma once

#include "pattern/frame.h"
#include "pattern/imageimport.h"
#include "pattern/patternops.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace ledterm {

// A picture read from a file, shown as the 8x8 pattern it would give, with the threshold
// and "Invertovat" to try before "Použít" hands it over; "Zrušit" changes nothing.
class ImagePreview : public QWidget {
    Q_OBJECT
public:
    // reading holds at least one frame; a window of its own over parent, deleted on close.
    ImagePreview(ImageReading reading, const QString &fileName, QWidget *parent);

    static constexpr int pictureSide = 160;
    static constexpr int defaultThreshold = defaultImageThreshold;

    // The first frame's pattern with the threshold and inversion as set now.
    Pattern pattern() const;
    QLabel *result() const { return m_result; }
    QSlider *threshold() const { return m_threshold; }
    QCheckBox *invert() const { return m_invert; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *about() const { return m_about; }

signals:
    // The first frame's pattern, and every frame with its time (one for a still picture).
    void applied(const Pattern &first, const Frames &frames);

private:
    void redraw();

    ImageReading m_reading;
    GrayLevels m_levels{};
    Frames m_own; // a picture of ours: its frames as saved; empty for any other
    QLabel *m_result = nullptr;
    QLabel *m_about = nullptr;
    QSlider *m_threshold = nullptr;
    QLabel *m_thresholdValue = nullptr;
    QCheckBox *m_invert = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ledterm
