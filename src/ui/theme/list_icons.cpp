/*
 * Paints the 16-pixel icons for folders and messages by name and caches them. ListImage looks the
 * name up in a function-static cache. On a miss it paints into a transparent pixmap through Paint,
 * which picks drawing helpers by name, and then stores the icon. MessageImageName chooses one of
 * the four message names from the read and attachment flags.
 */
#include "ui/theme/list_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/theme/program_icon.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

constexpr int kSize = 16;

void DrawEnvelope(QPainter& p, const QColor& color, bool open) {
    QRectF body(1.5, 4.5, 13, 9);
    p.setPen(QPen(color, 1.2));
    // A closed envelope is filled, and its flap is drawn in the background colour so it shows as a
    // V on the fill. An open envelope is outline only, with the flap peaking above the body at y
    // 1.5.
    p.setBrush(open ? Qt::NoBrush : QBrush(color));
    p.drawRect(body);
    p.setPen(QPen(open ? color : palette::background, 1.2));
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), open ? 1.5 : body.center().y() + 1);
    flap.lineTo(body.topRight());
    p.drawPath(flap);
}

void DrawClip(QPainter& p) {
    p.setPen(QPen(palette::peach, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10.5, 8.5, 4, 7), 2, 2);
}

void DrawFolder(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1, 3, 6, 3), 1, 1);
    p.drawRoundedRect(QRectF(1, 5, 14, 9), 1.5, 1.5);
}

void DrawArrow(QPainter& p, bool outwards) {
    // The arrow is drawn in the background colour over the peach folder. Outwards runs from (4,
    // 9.5) to (12, 9.5), with head lines back to (9, 6.5) and (9, 12.5).
    p.setPen(QPen(palette::background, 1.6));
    const qreal y = 9.5;
    const qreal from = outwards ? 4 : 12;
    const qreal to = outwards ? 12 : 4;
    const qreal head = outwards ? -3 : 3;
    p.drawLine(QPointF(from, y), QPointF(to, y));
    p.drawLine(QPointF(to, y), QPointF(to + head, y - 3));
    p.drawLine(QPointF(to, y), QPointF(to + head, y + 3));
}

void DrawTrash(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette::redOrange);
    p.drawRect(QRectF(3, 2.5, 10, 2));
    p.drawRect(QRectF(6, 1, 4, 2));
    p.drawRoundedRect(QRectF(4, 5, 8, 10), 1.5, 1.5);
}

void Paint(QPainter& p, const std::string& name) {
    // The checks are independent, so one name can match several of them: the attachment names draw
    // an envelope and then the clip over it. An unknown name matches none and leaves the pixmap
    // transparent.
    if (name == "MsgUnread" || name == "MsgUnAttached") DrawEnvelope(p, palette::red, false);
    if (name == "MsgRead" || name == "MsgAttached") DrawEnvelope(p, palette::text, true);
    if (name == "MsgUnAttached" || name == "MsgAttached") DrawClip(p);
    if (name == "FolderClosed") DrawFolder(p, palette::lilac);
    if (name == "Inbox" || name == "Outbox") {
        DrawFolder(p, palette::peach);
        DrawArrow(p, name == "Outbox");
    }
    if (name == "Drafts") {
        DrawFolder(p, palette::lilac);
        p.setPen(QPen(palette::background, 1.5));
        p.drawLine(QPointF(5, 12), QPointF(11, 7));
    }
    if (name == "Trash") DrawTrash(p);
    if (name == "OrvMail") DrawLogoMark(p, QRectF(0, 0, kSize, kSize));
}

}  // namespace

QIcon ListImage(const std::string& name) {
    // The cache lasts for the whole process and is keyed by name, so each name is painted only
    // once. It has no lock, so all calls must come from one thread.
    static QHash<QString, QIcon> cache;
    const QString key = QString::fromStdString(name);
    auto found = cache.constFind(key);
    if (found != cache.constEnd()) return *found;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        Paint(painter, name);
    }
    QIcon icon(picture);
    cache.insert(key, icon);
    return icon;
}

std::string MessageImageName(bool read, bool attachment) {
    if (read) return attachment ? "MsgAttached" : "MsgRead";
    return attachment ? "MsgUnAttached" : "MsgUnread";
}

}  // namespace orv::ui
