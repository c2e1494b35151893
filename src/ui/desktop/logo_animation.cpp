/*
 * Animated logo widget. A QTimer ticks every 300 ms and advances frame_ modulo ten, and each
 * change calls update. paintEvent then draws the frame, which Frame computes afresh. loaded_ gates
 * both painting and StartAniUFP, so LoadAniUFP has to come before starting. UnLoadAniUFP clears
 * the flag, resets the counter and hides the widget.
 */
#include "ui/desktop/logo_animation.h"

#include <QPainter>
#include <QtMath>

#include "ui/theme/theme_palette.h"

namespace orv::ui {

LogoAnimation::LogoAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imAniUFP"));
    timer_.setInterval(kFrameIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LogoAnimation::nextFrame);
    hide();
}

void LogoAnimation::LoadAniUFP() {
    loaded_ = true;
    timer_.stop();
    showFrame(0);
    show();
}

void LogoAnimation::StartAniUFP() {
    // Before LoadAniUFP, or after UnLoadAniUFP, starting does nothing.
    if (loaded_) timer_.start();
}

void LogoAnimation::StopAniUFP() {
    timer_.stop();
    if (loaded_) showFrame(0);
}

void LogoAnimation::UnLoadAniUFP() {
    timer_.stop();
    loaded_ = false;
    frame_ = 0;
    hide();
    update();
}

void LogoAnimation::nextFrame() {
    // The counter wraps: frame 9 goes to (9 + 1) % 10 = 0.
    showFrame((frame_ + 1) % kFrameCount);
}

void LogoAnimation::showFrame(int index) {
    frame_ = index;
    update();
}

void LogoAnimation::paintEvent(QPaintEvent*) {
    if (!loaded_) return;
    QPainter painter(this);
    // Each paint builds a new pixmap at the current widget size, so a resize needs no cache.
    painter.drawPixmap(0, 0, Frame(frame_, size()));
}

QPixmap LogoAnimation::Frame(int index, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(palette::background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All sizes derive from the shorter side, so the figure stays round and fits inside a
    // non-square widget.
    const qreal side = qMin(size.width(), size.height());
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal ring = side * 0.36;
    // A lilac ring with an orange core, and a peach moon that goes once round in ten frames,
    // trailing two fading copies of itself.
    painter.setPen(QPen(palette::lilac, side / 14));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ring, ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::orange);
    painter.drawEllipse(centre, side / 9, side / 9);
    for (int trail = 2; trail >= 0; --trail) {
        // Each trailing copy lags 0.35 of a frame behind the one before. The minus pi/2 puts frame
        // 0 at the top: index 0 with trail 0 gives angle -pi/2, straight above the centre, since y
        // grows downward.
        const qreal angle = 2 * M_PI * (index - trail * 0.35) / kFrameCount - M_PI / 2;
        QColor moon = trail == 0 ? palette::peach : palette::redOrange;
        // The alpha is 1.0, 0.65 and 0.3 for trails 0, 1 and 2. The oldest copy is drawn first, so
        // the moon itself lies on top.
        moon.setAlphaF(1.0 - trail * 0.35);
        painter.setBrush(moon);
        const QPointF at(centre.x() + ring * qCos(angle), centre.y() + ring * qSin(angle));
        painter.drawEllipse(at, side / 10, side / 10);
    }
    return pixmap;
}

}  // namespace orv::ui
