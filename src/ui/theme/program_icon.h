// The program's picture in the theme's colours: the logo mark (an orange ring crossed by a
// lilac bar) that the folder tree shows at list size, and the full icon the desktop shows
// (the mark with a peach letter on a black tile), drawn at any size.
#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace orv::ui {

// The logo mark filling the square.
void DrawLogoMark(QPainter& painter, const QRectF& square);
// The program's icon filling a square of side pixels from the origin.
void DrawProgramIcon(QPainter& painter, double side);
// The icon at the sizes task bars and window switchers ask for, for the program's windows.
QIcon ProgramIcon();

}  // namespace orv::ui
