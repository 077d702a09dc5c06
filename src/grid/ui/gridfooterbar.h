#pragma once
#include <QWidget>

class DataGrid;

// The footer row under a DataGrid's columns. It paints each column's footer at the column's
// present place, so it follows scrolling, moving and resizing.
class GridFooterBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFooterBar(DataGrid* grid);
    QRect cellRect(int column) const; // in the bar's coordinates
    void invalidate();                 // the rows changed: recompute the values
    QString text(int column) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void compute() const;
    DataGrid* grid_;
    mutable QStringList texts_;
    mutable bool dirty_ = true;
};
