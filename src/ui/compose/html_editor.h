// The HTML editing window (frmHTMLMsg) inside a compose window's message area: a column of
// bar buttons for the formats, the font, its size and colour, pictures and the background,
// and the editing control beside it. After every display change the buttons show the status
// of their commands: grey when not available, lilac when active.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class QComboBox;
class QAction;

namespace orv::ui {

class BarButton;
class HtmlEditControl;
class ThemedMenu;

class HtmlEditor : public QWidget {
    Q_OBJECT

  public:
    // The format buttons, in the order of the column.
    enum Format { Bold = 0, Italic, Underline, Numbers, Bullets, FormatCount };
    static constexpr int kFontSizeCount = 7;

    explicit HtmlEditor(QWidget* parent = nullptr);

    HtmlEditControl* control() const { return htmlText_; }
    // The background sound (the tag of imBackground), "" for none.
    const std::string& backgroundSound() const { return backgroundSound_; }
    void setBackgroundSound(const std::string& path) { backgroundSound_ = path; }

    // The buttons and lists as the status rules leave them.
    BarButton* formatButton(int format) const { return lblFormat_[format]; }
    BarButton* justifyButton() const { return lblJustify_[0]; }
    BarButton* alignmentLabel() const { return lblJustify_[1]; }
    BarButton* fontSizeButton() const { return lblFontSize_; }
    BarButton* fontColorButton() const { return lblFontColor_; }
    QColor swatchColor() const { return swatch_; }
    QComboBox* fontList() const { return lstFonts_; }
    ThemedMenu* fontSizeMenu() const { return mnuFontsize_; }
    ThemedMenu* backgroundMenu() const { return mnuBackground_; }

    // Reads every status from the control and sets the buttons (the display change).
    void displayChange();

    // Clicks of the column.
    void formatClick(int format);
    void justifyClick(bool rightButton);
    void dentClick(bool outdent);
    void fontChosen(int index);
    void colorClick();
    void pictureClick();
    void sizeClick();
    void backgroundClick();

    // The commands of the "Font size" and "Background" menus.
    void fontSizeChosen(int item);
    void backgroundColorChosen();
    void backgroundPictureChosen();
    void backgroundPictureRemoved();
    void backgroundSoundChosen();
    void backgroundSoundRemoved();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildColumn();
    void buildMenus();
    void connectColumn();
    void layoutColumn();
    void keyInDocument(int key);
    // The refusal sound for a grey button; else the click sound. True when available.
    bool clickAllowed(const BarButton* button) const;
    void showFormatStatus();
    void showJustifyStatus();
    void showFontStatus();
    void showSizeStatus();
    void showColorStatus();
    void setSwatch(const QColor& color);

    HtmlEditControl* htmlText_;
    QComboBox* lstFonts_;
    BarButton* lblFontSize_;
    BarButton* lblFontColor_;
    QWidget* shFontColor_;
    std::array<BarButton*, FormatCount> lblFormat_{};
    std::array<BarButton*, 2> lblJustify_{};
    std::array<BarButton*, 3> dent_{};
    BarButton* picture_;
    BarButton* background_;
    ThemedMenu* mnuFontsize_;
    std::array<QAction*, kFontSizeCount> fontSizeItems_{};
    ThemedMenu* mnuBackground_;
    QAction* mnuBGSound_ = nullptr;
    QColor swatch_;
    std::string backgroundSound_;
    bool settingFont_ = false;
};

// The caption "  Size: " + points for HTML size h (1 to 7), "  Size: xx" for anything else.
QString FontSizeCaption(int htmlSize);
// A CSS colour ("rgb(r, g, b)" or "#rrggbb") as a colour; invalid when it is neither.
QColor ColorOfCss(const QString& css);

}  // namespace orv::ui
