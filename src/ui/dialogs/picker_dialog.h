// The common body of the themed pickers: a caption under a lilac top bar, a bottom bar, "OK"
// and "Cancel" buttons, dragging by the bars and the caption, and the keys every picker
// answers: Enter acts as "OK", Escape as "Cancel". A cancelled picker's tag is "0".
#pragma once

#include <QString>

#include "ui/theme/themed_window.h"

class QLabel;

namespace orv::ui {

class BarButton;
class FrameBar;

class PickerDialog : public ThemedDialog {
    Q_OBJECT

  public:
    explicit PickerDialog(const QString& objectName, const QString& caption,
                          QWidget* parent = nullptr);

    // "0" after "Cancel"; the caller reads it after the dialog is hidden.
    const QString& tag() const { return tag_; }
    bool cancelled() const { return tag_ == QStringLiteral("0"); }

    QLabel* captionLabel() const { return lblCaption_; }
    BarButton* okButton() const { return cmdOK_; }
    BarButton* cancelButton() const { return cmdCancel_; }

    virtual void okClick() = 0;
    virtual void cancelClick();

  protected:
    // Sizes the panel and places the frame, the caption and the two buttons at the bottom
    // right; returns the room left for the picker's own controls.
    QRect layoutFrame(const QSize& size);
    void setTag(const QString& tag) { tag_ = tag; }
    // Watches the keys of every child made so far; call at the end of the constructor.
    void watchKeys();
    // Enter pressed in `watched`; the default acts as "OK".
    virtual void enterPressed(QObject* watched);
    // Makes a button in the picker's look.
    BarButton* makeButton(const QString& caption, const QString& objectName);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool handleKey(QObject* watched, int key);

    QString tag_;
    QLabel* lblCaption_;
    FrameBar* shTop_;
    FrameBar* shBottom_;
    BarButton* cmdOK_;
    BarButton* cmdCancel_;
};

}  // namespace orv::ui
