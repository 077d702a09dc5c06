#pragma once
#include <QLabel>

// A caption with an optional border line (colour, width, shape); the wizards' banner texts.
class BorderLabel : public QLabel {
    Q_OBJECT
public:
    enum Shape { Rectangle, RoundRect };
    explicit BorderLabel(const QString& text, QWidget* parent = nullptr);
    void setBorder(bool on) { border_ = on; update(); }
    bool hasBorder() const { return border_; }
    void setBorderColor(const QColor& c) { color_ = c; update(); }
    void setBorderWidth(int w) { width_ = w; update(); }
    void setBorderShape(Shape s) { shape_ = s; update(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool border_ = false;
    QColor color_ = Qt::black;
    int width_ = 1;
    Shape shape_ = Rectangle;
};
