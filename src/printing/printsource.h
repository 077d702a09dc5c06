#pragma once
#include "grid/printroles.h"
#include "printing/reportlayout.h"
#include <QString>
#include <QVector>

class RowSet;

// What the printing code needs to know of a window that prints itself: its name and caption,
// the controls whose text it copies, and its grids. The window library fills it from real
// widgets; the report generation works on it alone.
struct PrintControl {
    enum Kind { Label, TextField }; // other kinds of controls are not copied
    QString name;
    Kind kind = Label;
    QString text; // caption, edit text, memo lines, date in yyyy-MM-dd, displayed list text
    int left = 0; // relative to the window
    int top = 0;
    int width = 0;
    int height = 0;
    bool parentHidden = false;
    ReportFont font;
};

struct PrintColumn {
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
    ReportAlign align = ReportAlign::Left;
    ReportAlign titleAlign = ReportAlign::Center;
    ReportFont font;
    ReportFont titleFont;
    QString footer; // the sum or count shown under the column; empty when none
    QString format; // "N", "P", "0.00" or empty
};

struct PrintGrid {
    QString name;
    int top = 0; // relative to the window
    QString datasetName;
    const RowSet* dataset = nullptr; // open record set shown by the grid, or nullptr
    QVector<PrintColumn> columns;    // in the order shown
    quint32 color = 0xFFFFFFFF;      // the grid's colour, the fill of the title cells
};

struct PrintSource {
    QString windowName; // the window's object name, the owner in field references
    QString caption;
    QVector<PrintControl> controls; // in creation order
    QVector<PrintGrid> grids;
};

struct CompanyInfo {
    QString name;
    QString address;
    QString tel;
    QString fax;
};
