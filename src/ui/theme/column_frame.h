// The frame of the themed panels that carry their buttons in a column on the right (the
// message box, the send/receive window): a lilac bar along the top, the title below or beside
// it, and a bar along the bottom that turns in a rounded elbow into the column's right arm.
// Every piece drags the window.
#pragma once

#include <QSize>
#include <QString>

class QLabel;

namespace orv::ui {

class FrameBar;
class FrameElbow;
class ThemedDialog;

// The frame stands kEdge pixels inside the window's outline; the button column is
// kColumnFromRight pixels from the right edge.
namespace column_frame {
inline constexpr int kEdge = 11;
inline constexpr int kColumnFromRight = 87;
inline constexpr int kColumnWidth = kColumnFromRight - kEdge;
inline constexpr int kTopBarHeight = 8;
inline constexpr int kBottomArm = 12;
// How far left of the column the elbow reaches.
inline constexpr int kElbowReach = 50;
}  // namespace column_frame

struct ColumnFrame {
    FrameBar* top = nullptr;
    FrameBar* bottom = nullptr;
    FrameElbow* right = nullptr;
    QLabel* title = nullptr;  // "lblTitle"

    // Builds the pieces on the window, each a drag area of it.
    static ColumnFrame Build(ThemedDialog* window, const QString& title = {});

    // Places the elbow from elbowTop down to the bottom of a window of that size and the
    // bottom bar from the left edge to the elbow.
    void placeBottom(const QSize& window, int elbowTop) const;
};

}  // namespace orv::ui
