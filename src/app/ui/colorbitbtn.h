#pragma once
#include <QPushButton>

// A push button drawn in its own face colour (by default its window's background) with the
// caption centred; a default or focused button gets a frame in the button's shape.
class ColorBitBtn : public QPushButton {
    Q_OBJECT
public:
    enum Shape { Rectangle, RoundRect, Ellipse };
    explicit ColorBitBtn(const QString& text, QWidget* parent = nullptr);
    void setFaceColor(const QColor& c) { face_ = c; update(); }
    QColor faceColor() const;
    void setShape(Shape s) { shape_ = s; update(); }
    Shape shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor face_;
    Shape shape_ = Rectangle;
};
