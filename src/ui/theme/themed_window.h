// What every frameless themed window shares: a black surface without a system frame, a
// shaped outline, dragging by the strips of its frame, and placement on the work area.
#pragma once

#include <QDialog>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>

namespace orv::ui {

// Moves a top-level window while the mouse is pressed on one of its drag areas.
class WindowDragger : public QObject {
    Q_OBJECT

  public:
    explicit WindowDragger(QWidget* window);
    // The widget (a bar, a title, an invisible strip) starts dragging when pressed.
    void addDragArea(QWidget* area);
    void setAllowed(bool allowed) { allowed_ = allowed; }
    bool allowed() const { return allowed_; }
    bool dragging() const { return dragging_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> window_;
    bool allowed_ = true;
    bool dragging_ = false;
    QPoint lastPointer_;
};

// Places the window in the middle of its screen's work area (the area without task bars).
void CenterOnWorkArea(QWidget* window);
// Makes the window cover its screen's work area exactly.
void MaximizeToWorkArea(QWidget* window);
// Turns a widget into a frameless black top-level surface.
void MakeFrameless(QWidget* window);
// A frameless surface whose corners outside its outline are see-through (painted transparent
// where the platform composes windows, cut away by a mask where it does not). A window that
// fills the screen must not be one: without a compositor nothing would clear its background.
void MakeShaped(QWidget* window);
void ApplyOutline(QWidget* window, const QPainterPath& outline);
// The usual outline: the window's rectangle with rounded corners.
QPainterPath RoundedOutline(const QSize& size, qreal radius = 14);

// A themed dialog: frameless, black, shaped, draggable, centred when shown. Escape and Enter
// do nothing unless the window gives them a meaning.
class ThemedDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ThemedDialog(QWidget* parent = nullptr);

    void addDragArea(QWidget* area) { dragger_->addDragArea(area); }
    // Forbids dragging (a window placed by its caller stays where it was put).
    void setNotAllowedToMove(bool notAllowed) { dragger_->setAllowed(!notAllowed); }
    bool notAllowedToMove() const { return !dragger_->allowed(); }

    // Shows the dialog modally, centred on the work area, and returns when it is hidden.
    int showModalCentered();

  protected:
    // The shape of the window; the default is a rectangle with rounded corners.
    virtual QPainterPath outline() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    WindowDragger* dragger_;
};

}  // namespace orv::ui
