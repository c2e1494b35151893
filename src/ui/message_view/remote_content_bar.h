// The bar above a shown HTML message whose pictures lie on remote servers: they stay unloaded
// (no tracking picture reports the reading) until the reader asks for them, for this message
// or always for its sender.
#pragma once

#include <QWidget>

class QLabel;

namespace orv::ui {

class BarButton;

class RemoteContentBar : public QWidget {
    Q_OBJECT

  public:
    explicit RemoteContentBar(QWidget* parent = nullptr);

    BarButton* showButton() const { return showButton_; }
    BarButton* alwaysButton() const { return alwaysButton_; }
    // "Always for this sender" is offered only when the sender has an address.
    void setSenderKnown(bool known);

    static constexpr int kHeight = 30;

  signals:
    void showRemotePictures();
    void alwaysForSender();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* label_;
    BarButton* showButton_;
    BarButton* alwaysButton_;
};

}  // namespace orv::ui
