// The themed colour picker (frmOrvColor): 36 ready-made swatches, three decimal fields for
// red, green and blue, and a sample that shows the colour of the fields.
#pragma once

#include <QColor>
#include <QList>
#include <array>

#include "ui/dialogs/picker_dialog.h"

class QLineEdit;

namespace orv::ui {

class ColorSwatch;

class ColorPicker : public PickerDialog {
    Q_OBJECT

  public:
    static constexpr int kSwatchCount = 36;
    // The swatches' colours, first to last.
    static const std::array<QColor, kSwatchCount>& SwatchColors();

    explicit ColorPicker(QWidget* parent = nullptr);

    // Writes the decimal values into the fields (the sample follows).
    void setRgb(const QColor& color);
    // The sample's colour.
    QColor sampleColor() const { return sample_; }

    QLineEdit* rgbField(int index) const { return txtRGB_[index]; }
    ColorSwatch* swatch(int index) const { return shBasics_[index]; }
    QWidget* sample() const { return shSample_; }

    void swatchClick(int index);
    void okClick() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildFields(const QRect& room);
    void buildSwatches(const QRect& room);
    void fieldChanged();
    // Arrow keys move between swatches; true when the key was taken.
    bool moveBetweenSwatches(int from, int key);

    QList<ColorSwatch*> shBasics_;
    std::array<QLineEdit*, 3> txtRGB_{};
    QWidget* shSample_ = nullptr;
    QColor sample_ = Qt::black;
};

// One swatch: a click or the space bar picks it.
class ColorSwatch : public QWidget {
    Q_OBJECT

  public:
    ColorSwatch(const QColor& color, QWidget* parent);
    QColor color() const { return color_; }

  signals:
    void picked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QColor color_;
};

// Shows the picker with the colour in its fields; true and the chosen colour when confirmed.
bool OrvChooseColor(QColor& color, QWidget* parent = nullptr);

}  // namespace orv::ui
