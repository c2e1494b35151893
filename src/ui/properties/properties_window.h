// The common body of the folder and message properties windows: a picture and a name in red
// in the large display font, rows of captions and values, and buttons along the bottom with
// "OK" last. Enter and Escape act as "OK".
#pragma once

#include <QIcon>
#include <QString>
#include <vector>

#include "ui/theme/themed_window.h"

class QFontMetrics;
class QLabel;
class QLineEdit;

namespace orv::ui {

class BarButton;
class FrameBar;

// The name as the window shows it: while it is wider than `width` pixels, its last five
// characters are dropped and "..." appended, again and again.
QString ShortenedName(const QString& name, const QFontMetrics& metrics, int width = 333);

class PropertiesWindow : public ThemedDialog {
    Q_OBJECT

  public:
    PropertiesWindow(const QString& objectName, const QIcon& icon, const QString& nameObject,
                     QWidget* parent);

    QLabel* iconLabel() const { return imIcon_; }
    QLabel* nameLabel() const { return nameLabel_; }
    BarButton* okButton() const { return cmdOK_; }

    // Click sound, then the window closes.
    void okClick();

  protected:
    void setName(const QString& name);
    // A caption and a label for the value below the rows so far.
    QLabel* addLabelRow(const QString& caption, const QString& objectName);
    // A caption and a read-only text field.
    QLineEdit* addFieldRow(const QString& caption, const QString& objectName);
    // A caption and any widget of the given height.
    void addRow(const QString& caption, QWidget* value, int height);
    // A button before "OK".
    BarButton* addButton(const QString& caption, const QString& objectName);
    // Sizes the window to its rows and places the bars and buttons; call once all are added.
    void finishLayout();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* imIcon_;
    QLabel* nameLabel_;
    FrameBar* shTop_;
    FrameBar* shBottom_;
    BarButton* cmdOK_;
    std::vector<BarButton*> buttons_;
    int nextRowTop_;
};

}  // namespace orv::ui
