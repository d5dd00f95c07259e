#pragma once

#include "files/settingsstore.h"
#include "pattern/scrolltext.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ledterm {

// "Text…": the line of text to run across the matrix and how: the effect, the step's time,
// the direction, the time a picture stands, the blinks, the font and its spacing, the gap
// between letters, and whether the frames replace the strip; a preview shows the first
// frames as they change. The font chosen is remembered for the next start once frames are made
// with it.
class ScrollTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScrollTextDialog(QWidget *parent = nullptr);

    QString text() const;
    ScrollOptions options() const;
    bool replaces() const;

    QLineEdit *textLine() const { return m_text; }
    QLabel *cutNote() const { return m_cutNote; }

    // Asks for a font file ("ze souboru…" beside "Písmo"); empty when cancelled. The platform's dialog
    // unless set otherwise.
    using FontChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory)>;
    void setFontChooser(FontChooser choose) { m_chooseFont = std::move(choose); }

    // How many of the first frames the preview shows, and how large.
    static constexpr int previewFrames = 8;
    static constexpr int previewPitch = 6;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPreview();
    // Reads the font file and chooses it, or says under "Písmo" why not.
    void useFontFile(const QString &path);

    // The font box's item past the two built-in faces: the file's font.
    static constexpr int fileFontItem = -1;

    QLineEdit *m_text;
    QSpinBox *m_stepMs;
    QComboBox *m_direction;
    QSpinBox *m_gap;
    QComboBox *m_font;
    QCheckBox *m_proportional;
    QComboBox *m_effect;
    QSpinBox *m_holdMs;
    QSpinBox *m_blinks;
    QLabel *m_timesNote;
    QLabel *m_previewNote;
    std::vector<QLabel *> m_preview;
    QComboBox *m_placement;
    QLabel *m_cutNote;
    QLabel *m_fontNote;
    QPushButton *m_fontFromFile;
    Remembered<QString> m_storedFont;
    FontChooser m_chooseFont;
    std::shared_ptr<const FontFile> m_fileFont;
    QString m_fontDirectory;
};

} // namespace ledterm
