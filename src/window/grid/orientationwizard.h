#pragma once

#include "pattern/orientation.h"
#include "show/orientationsetting.h"

#include <QWidget>

#include <map>

class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

namespace ledterm {

// Finds how the user's module is wired: "Vyzkoušet" sends the test figure untransformed,
// the eight pictures show how it looks on a module wired each way, and the one the user
// clicks becomes the remembered way.
class OrientationWizard : public QWidget {
    Q_OBJECT
public:
    // A window of its own over parent (the main window), gone with it.
    OrientationWizard(OrientationSetting &orientation, QWidget *parent);

    static constexpr int pictureSide = 96;
    static constexpr int smallPictureSide = 72; // in a single row, on a short screen

    QPushButton *tryButton() const { return m_try; }
    QToolButton *choice(ModuleWay way) const { return m_choices.at(way); }

signals:
    // "Vyzkoušet": these column bytes, untransformed, should go to the module (the grid's
    // tools send them, at the pace, a write at a time).
    void testFigureWanted(const Pattern &columns);

private:
    void showChosen(ModuleWay way);

    OrientationSetting &m_orientation;
    QPushButton *m_try = nullptr;
    QButtonGroup *m_group = nullptr;
    std::map<ModuleWay, QToolButton *> m_choices;
    QLabel *m_chosen = nullptr;
};

} // namespace ledterm
