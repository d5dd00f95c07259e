/*
 * Shows a picture that has been read beside its 8 × 8 result and lets the user settle the
 * threshold and inversion before it is used. The constructor reduces the first frame to gray
 * levels once; each move of the slider or the check box then only turns those levels into a
 * pattern again and redraws. A picture that carries its own stored frames skips this: its frames
 * are shown and handed on as they are. Applying emits the first pattern together with the frames,
 * then closes the window; cancelling closes it without emitting.
 */
#include "window/grid/imagepreview.h"

#include "window/grid/matrixpicture.h"

#include "words/czechcount.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace ledterm {

// The reading must hold at least one frame, since front() is taken without a check. The parameter
// is moved from at once, so everything after it reads m_reading. An empty m_own is what marks an
// ordinary picture from here on.
ImagePreview::ImagePreview(ImageReading reading, const QString &fileName, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_reading(std::move(reading))
    , m_levels(grayLevels(m_reading.frames.front().image))
    , m_own(m_reading.own ? toFrames(m_reading, 0, false) : Frames{})
{
    setObjectName(QStringLiteral("ImagePreview"));
    // Closing deletes the window, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Otevřít obrázek: ") + fileName);

    const QImage &first = m_reading.frames.front().image;
    auto *source = new QLabel;
    source->setObjectName(QStringLiteral("sourcePicture"));
    // The proportions are kept: a 200 × 100 picture fills the width and half the height, centred
    // in the square label.
    source->setPixmap(
        QPixmap::fromImage(first.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    source->setAlignment(Qt::AlignCenter);
    source->setMinimumSize(pictureSide, pictureSide);
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("resultPicture"));
    m_result->setAccessibleName(QStringLiteral("Výsledek 8 × 8"));

    m_about = new QLabel;
    m_about->setObjectName(QStringLiteral("aboutPicture"));
    m_about->setWordWrap(true);
    // The picture's own size: a large one is kept reduced.
    const QSize size = m_reading.size.isValid() ? m_reading.size : first.size();
    QStringList about{
        m_own.empty()
            ? QStringLiteral("%1 × %2 bodů, zmenšeno na 8 × 8 průměrováním.").arg(size.width()).arg(size.height())
            : QStringLiteral("Obrázek uložený tímto programem: snímky a jejich doby, jak byly uloženy.")};
    const int frames = m_own.empty() ? int(m_reading.frames.size()) : int(m_own.size());
    if (frames > 1)
        about << QStringLiteral("Animace má %1: přijdou do okna Animace, do mřížky první.")
                     .arg(czechCount(frames, CzechNoun::Frame));
    about += m_reading.notes;
    m_about->setText(about.join(u'\n'));

    m_threshold = new QSlider(Qt::Horizontal);
    m_threshold->setObjectName(QStringLiteral("threshold"));
    m_threshold->setAccessibleName(QStringLiteral("Práh"));
    m_threshold->setRange(0, 255);
    m_threshold->setValue(defaultThreshold);
    m_thresholdValue = new QLabel;
    // Room for three digits, the longest value up to 255, so that the row does not shift as the
    // slider moves from 99 to 100.
    m_thresholdValue->setMinimumWidth(m_thresholdValue->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    m_invert = new QCheckBox(QStringLiteral("Invertovat"));
    m_invert->setObjectName(QStringLiteral("invert"));
    m_apply = new QPushButton(QStringLiteral("Použít"));
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Zrušit"));
    m_cancel->setObjectName(QStringLiteral("cancel"));

    auto *pictures = new QHBoxLayout;
    pictures->addWidget(source);
    pictures->addWidget(m_result);
    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(new QLabel(QStringLiteral("Práh (tmavší svítí):")));
    thresholdRow->addWidget(m_threshold, 1);
    thresholdRow->addWidget(m_thresholdValue);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_invert);
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    // Installed on the window, this layout gives the widgets made above without a parent their
    // owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addWidget(m_about);
    layout->addLayout(thresholdRow);
    layout->addLayout(buttons);

    // Our own picture's LEDs are read as they were lit: no threshold to choose.
    m_threshold->setEnabled(m_own.empty());
    m_invert->setEnabled(m_own.empty());
    connect(m_threshold, &QSlider::valueChanged, this, &ImagePreview::redraw);
    connect(m_invert, &QCheckBox::toggled, this, &ImagePreview::redraw);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        // Emitted before close(), while the window and its controls still stand. The preview draws
        // the first frame alone; here the whole reading is converted with the chosen settings.
        emit applied(pattern(),
                     m_own.empty() ? toFrames(m_reading, m_threshold->value(), m_invert->isChecked()) : m_own);
        close();
    });
    // The slider got its value before the signals were connected, so the first drawing has to be
    // asked for.
    redraw();
}

Pattern ImagePreview::pattern() const
{
    if (!m_own.empty())
        return m_own.front().columns;
    return toPattern(m_levels, m_threshold->value(), m_invert->isChecked());
}

void ImagePreview::redraw()
{
    m_thresholdValue->setText(QString::number(m_threshold->value()));
    m_result->setPixmap(QPixmap::fromImage(MatrixPicture::draw(pattern(), pictureSide)));
}

} // namespace ledterm
