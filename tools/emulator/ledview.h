#pragma once

#include "picaxeside.h"

#include <QWidget>

namespace ledemu {

// The 8x8 LEDs as round red lights, brightness following the intensity register and dark
// in shutdown, with the register states beside them.
class LedView : public QWidget {
    Q_OBJECT
public:
    LedView(const PicaxeSide &side, const QString &settingsLine, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {560, 340}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PicaxeSide &m_side;
    QString m_settingsLine;
};

} // namespace ledemu
