/*
 * Paints the logo mark and the program icon from vector shapes scaled onto the painter.
 * DrawLogoMark maps a 16-unit grid onto any rectangle. DrawProgramIcon scales a 64-unit grid to
 * the requested side, draws the tile, nests the mark in it and adds the letter. ProgramIcon
 * renders that at six fixed sizes into one QIcon. DrawLogoMark and DrawProgramIcon save and
 * restore the painter, so callers keep their transform and brush.
 */
#include "ui/theme/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

// The shapes are laid out on a grid of this many units; the painter scales them.
constexpr double kMarkGrid = 16;
constexpr double kIconGrid = 64;
constexpr int kWindowIconSides[] = {16, 32, 48, 64, 128, 256};

// A letter in the lower right corner, over the ring, so the mark reads as a mail program.
void DrawLetter(QPainter& painter) {
    // These coordinates are on the 64-unit icon grid, so they place the letter correctly only
    // inside DrawProgramIcon's scaling.
    const QRectF body(30, 36, 28, 20);
    painter.setPen(QPen(palette::background, 2.5));
    painter.setBrush(palette::peach);
    painter.drawRoundedRect(body, 2, 2);
    QPainterPath flap;
    flap.moveTo(body.topLeft() + QPointF(1.5, 1.5));
    flap.lineTo(body.center().x(), body.center().y() + 2);
    flap.lineTo(body.topRight() + QPointF(-1.5, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
}

}  // namespace

void DrawLogoMark(QPainter& painter, const QRectF& square) {
    painter.save();
    painter.translate(square.topLeft());
    // A 16-pixel square gives a scale of 1. Inside the icon, the 44-unit square gives 2.75 icon
    // units per mark unit.
    painter.scale(square.width() / kMarkGrid, square.height() / kMarkGrid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::orange);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setBrush(palette::background);
    // The background-coloured disc cuts the ring's hole, and the lilac bar drawn last crosses
    // both.
    painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    painter.setBrush(palette::lilac);
    painter.drawRect(QRectF(7, 0, 2, 16));
    painter.restore();
}

void DrawProgramIcon(QPainter& painter, double side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / kIconGrid, side / kIconGrid);
    painter.setPen(QPen(palette::lilac, 3));
    painter.setBrush(palette::background);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    DrawLogoMark(painter, QRectF(8, 6, 44, 44));
    DrawLetter(painter);
    painter.restore();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int side : kWindowIconSides) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        DrawProgramIcon(painter, side);
        // Ending the painter first means the pixmap holds the finished drawing when it is added.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace orv::ui
