#pragma once
#include "reports/reportchart.h"
#include <QImage>
#include <QWidget>

class QPainter;
class QPushButton;
class QSplitter;

// "图表": the chart of a report's current result beside its grid. Bars for the top rows, and,
// for reports over a date range, a line of the amount per day or month below them. Drawn by
// hand with QPainter, so the same drawing goes to the screen, the printer and a PNG file.
class ReportChartView : public QWidget {
    Q_OBJECT
public:
    explicit ReportChartView(QWidget* parent = nullptr);

    void setChart(const ReportChartData& data);
    const ReportChartData& chart() const { return data_; }

    // The chart drawn on an image of this size (white background).
    QImage renderImage(const QSize& size) const;
    // "导出PNG": asks for a file through the file chooser and writes the chart there; false when
    // nothing was written (cancelled, or the file could not be written: then the message says so).
    bool exportPng();
    // Writes the chart to path as PNG; false when the file cannot be written.
    bool savePng(const QString& path) const;
    // "打印图表": the print preview of the chart on one page.
    void print();

private:
    void draw(QPainter& p, const QRect& area) const;
    void drawBars(QPainter& p, const QRect& area) const;
    void drawLine(QPainter& p, const QRect& area) const;

    ReportChartData data_;
    QWidget* canvas_;
};

// Shows or hides a chart beside its grid in a splitter; shown, it gets at least 320 px or two
// fifths of the room the two share (a widget shown in a splitter may start with no width).
void ShowChartBeside(QSplitter* splitter, QWidget* grid, ReportChartView* chart, bool show);
