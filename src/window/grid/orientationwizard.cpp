#include "window/grid/orientationwizard.h"

#include "window/grid/matrixpicture.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledterm {
namespace {

// Two lines under a picture read better than one wide one.
QString twoLines(QString caption)
{
    // Only the first match is broken, its trailing space giving way to the line break; a caption
    // without one stays on a single line.
    const qsizetype at = caption.indexOf(QStringLiteral(" a "));
    if (at >= 0)
        caption.replace(at, 3, QStringLiteral(" a\n"));
    return caption;
}

// Lines of a few words each, for the narrow pictures of a single row.
QString shortLines(const QString &caption)
{
    QStringList lines;
    for (const QString &word : caption.split(u' ')) {
        if (!lines.isEmpty() && lines.back().size() + 1 + word.size() <= 13)
            lines.back() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

// Under the main window: its notice, the frames' title bars and the gaps between them.
constexpr int underMainWindow = 80;

} // namespace

OrientationWizard::OrientationWizard(OrientationSetting &orientation, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_orientation(orientation)
{
    setObjectName(QStringLiteral("OrientationWizard"));
    setWindowTitle(QStringLiteral("Natočení modulu"));

    auto *intro = new QLabel(QStringLiteral(
        "Moduly bývají zapojené a přišroubované různě, a pak ukazují obrazec otočený nebo zrcadlený.\n"
        "1. Klikněte na „Vyzkoušet“: do displeje odejde zkušební obrazec (displej má být připravený, F6).\n"
        "2. Klikněte na obrázek, který vidíte na displeji. Od té doby program posílá obrazce tak,\n"
        "    aby displej ukazoval totéž co mřížka."));
    m_try = new QPushButton(QStringLiteral("Vyzkoušet"));
    m_try->setObjectName(QStringLiteral("tryOrientation"));
    // Untransformed on purpose: what lights is the module's own way.
    connect(m_try, &QPushButton::clicked, this, [this] { emit testFigureWanted(orientationTestFigure()); });

    auto *pictures = new QGridLayout;
    m_group = new QButtonGroup(this);
    const Pattern figure = orientationTestFigure();
    for (size_t i = 0; i < allModuleWays.size(); ++i) {
        const ModuleWay way = allModuleWays[i];
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("way-") + moduleWayName(way));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(QPixmap::fromImage(MatrixPicture::draw(shownBy(way, figure), pictureSide)));
        button->setIconSize(QSize(pictureSide, pictureSide));
        button->setText(twoLines(moduleWayCaption(way)));
        button->setAccessibleName(moduleWayCaption(way));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_group->addButton(button);
        m_choices[way] = button;
        pictures->addWidget(button, int(i / 4), int(i % 4));
        connect(button, &QToolButton::clicked, this, [this, way] { m_orientation.setWay(way); });
    }

    m_chosen = new QLabel;
    m_chosen->setObjectName(QStringLiteral("chosenWay"));
    auto *close = new QPushButton(QStringLiteral("Zavřít"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_chosen, 1);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_try, 0, Qt::AlignLeft);
    layout->addLayout(pictures);
    layout->addLayout(bottom);

    // A screen too short for the two rows of pictures under the main window (1024x768, where
    // the module's or the emulator's window stands beside it) has them in one row, when
    // that is as wide as the screen allows: the wizard then covers neither of the two.
    if (const QScreen *screen = parent ? parent->screen() : nullptr) {
        const QRect room = screen->availableGeometry();
        const int under = room.height() - parent->window()->frameGeometry().height() - underMainWindow;
        if (layout->sizeHint().height() > under) {
            const auto arrange = [&](bool oneRow) {
                for (size_t i = 0; i < allModuleWays.size(); ++i) {
                    const ModuleWay way = allModuleWays[i];
                    QToolButton *button = m_choices.at(way);
                    button->setIconSize(
                        QSize(oneRow ? smallPictureSide : pictureSide, oneRow ? smallPictureSide : pictureSide));
                    button->setText(oneRow ? shortLines(moduleWayCaption(way)) : twoLines(moduleWayCaption(way)));
                    pictures->addWidget(button, oneRow ? 0 : int(i / 4), oneRow ? int(i) : int(i % 4));
                }
            };
            arrange(true);
            if (layout->sizeHint().width() > room.width())
                arrange(false);
        }
    }

    connect(&m_orientation, &OrientationSetting::changed, this, &OrientationWizard::showChosen);
    showChosen(m_orientation.way());
}

void OrientationWizard::showChosen(ModuleWay way)
{
    // The lookup with at needs an entry for the way; the constructor makes one for each of
    // allModuleWays.
    m_choices.at(way)->setChecked(true);
    m_chosen->setText(QStringLiteral("Zvoleno: ") + moduleWayCaption(way));
}

} // namespace ledterm
