/*
 * Creates the lilac frame of a dialog whose buttons sit in a right-hand column, and positions its
 * lower pieces. Build makes two bars, a bottom-right elbow and the title label on the window, and
 * registers each one as a drag area. placeBottom then sizes the elbow and the bottom bar from the
 * window size; it does not move the top bar or the title.
 */
#include "ui/theme/column_frame.h"

#include <QLabel>

#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {
namespace {

using namespace column_frame;

constexpr double kTitlePoints = 26;

}  // namespace

ColumnFrame ColumnFrame::Build(ThemedDialog* window, const QString& title) {
    ColumnFrame frame;
    frame.top = new FrameBar(palette::lilac, window, Qt::LeftEdge);
    frame.bottom = new FrameBar(palette::lilac, window, Qt::LeftEdge);
    ElbowGeometry arms;
    arms.corner = Qt::BottomRightCorner;
    arms.armWidth = kColumnWidth;
    arms.armHeight = kBottomArm;
    frame.right = new FrameElbow(palette::lilac, arms, window);
    frame.title = MakeThemeLabel(window, palette::redOrange, kTitlePoints, title);
    frame.title->setObjectName(QStringLiteral("lblTitle"));
    for (QWidget* strip : {static_cast<QWidget*>(frame.top), static_cast<QWidget*>(frame.bottom),
                           static_cast<QWidget*>(frame.right), static_cast<QWidget*>(frame.title)})
        window->addDragArea(strip);
    return frame;
}

void ColumnFrame::placeBottom(const QSize& window, int elbowTop) const {
    // Example: a 400-wide window gives elbowLeft 400 - 87 - 50 = 263, so the elbow is 126 wide and
    // its 76-wide vertical arm starts at x 313, which is exactly 87 from the right edge.
    const int elbowLeft = window.width() - kColumnFromRight - kElbowReach;
    right->setGeometry(elbowLeft, elbowTop, window.width() - kEdge - elbowLeft,
                       window.height() - kEdge - elbowTop);
    // The width elbowLeft - kEdge + 1 runs one pixel under the elbow so no seam shows. The height
    // kBottomArm matches the elbow's horizontal arm, so both share one bottom line.
    bottom->setGeometry(kEdge, window.height() - kEdge - kBottomArm, elbowLeft - kEdge + 1,
                        kBottomArm);
}

}  // namespace orv::ui
