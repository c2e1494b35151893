// The themed button: a coloured shape with a black caption in the display font. The whole
// shape and its caption take the click. A caption drawn in the disabled grey marks the button
// as disabled; the click still arrives, so its handler can answer with the refusal sound.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace orv::ui {

class BarButton : public QWidget {
    Q_OBJECT

  public:
    // Which ends of the shape are rounded into half circles.
    enum class Ends { Square, RoundLeft, RoundRight, RoundBoth };

    explicit BarButton(const QString& caption = {}, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setFillColor(const QColor& color);
    QColor fillColor() const { return fill_; }

    // Black is enabled, the disabled grey is disabled; other colours are drawn as given.
    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return captionColor_; }
    void setCaptionEnabled(bool enabled);
    bool isCaptionEnabled() const;

    void setEnds(Ends ends);
    // Where the caption sits in the shape; it is always kept 3 pixels above the bottom edge.
    void setCaptionAlignment(Qt::Alignment alignment);
    // The caption's size in design points; a caption wider than the shape is drawn 2 points
    // smaller.
    void setCaptionPoints(double points);
    QFont captionFont() const;

    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRect captionRect() const;

    QString caption_;
    QColor fill_;
    QColor captionColor_;
    Ends ends_ = Ends::Square;
    Qt::Alignment alignment_ = Qt::AlignRight | Qt::AlignBottom;
    double points_ = 14;
    bool pressed_ = false;
};

}  // namespace orv::ui
