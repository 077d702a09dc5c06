#pragma once
#include "printing/reportlayout.h"
#include <QVector>
#include <QWidget>

// The design page: bands as strips under their captions, views where they print. A user
// selects a view by clicking it, moves it by dragging (into another band as well), resizes it
// by its bottom-right handle, changes a band's height by dragging its lower edge; arrow keys
// move the selection by one pixel (with Shift they resize it), Delete removes it.
class ReportDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesignCanvas(ReportLayout* layout, QWidget* parent = nullptr);

    static constexpr double kCaptionHeight = 18; // the caption strip above each band
    static constexpr double kBandSpacing = 6;
    static constexpr double kPageLeft = 10;      // where the paper's left edge is drawn
    static constexpr int kHandle = 7;            // size of the resize handle

    int selectedBand() const { return band_; }
    int selectedView() const { return view_; }
    ReportView* selectedViewPtr();
    void select(int band, int view);
    void selectBand(int band);

    // Widget coordinates of a view's box and of a band's printing area.
    QRectF viewRect(int band, int view) const;
    QRectF bandRect(int band) const;
    // After any change of bands or page: recomputes the band positions and the widget's size.
    void relayout();
    // Writes the displayed band positions back into the layout (for the file).
    void storeBandTops();

signals:
    void selectionChanged();
    void changed();
    void editTextRequested(); // a view was double-clicked

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double originX() const;
    int bandAt(double y) const; // the band whose area (or caption) holds y, -1 when none
    bool onBandEdge(const QPointF& p, int* band) const;
    QRectF handleRect() const;
    void moveToBandUnder(); // a moved view whose middle left its band changes band

    ReportLayout* layout_;
    QVector<double> tops_; // widget y of each band's area
    int band_ = -1;
    int view_ = -1;
    Drag drag_ = Drag::None;
    QPointF pressPos_;
    ReportView startView_;
    double startHeight_ = 0;
};
