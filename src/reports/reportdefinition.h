#pragma once
#include "app/result.h"
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a report window shows for one report code: its columns, footers, panels and buttons,
// what a drill-down opens, and the statement that fills the grid. Definitions are data, kept in
// one file per catalogue under resources/reports/, so a reader reviews a whole family at once.
struct ReportDefinition {
    // Where "明细" (and a double-click) leads from a row.
    enum Drill {
        DrillNone,   // nothing
        DrillReport, // the detail report drillReport, filtered to the row's ID
        DrillBill    // the bill of the row: its BillType and BillID
    };
    enum Panel { DatePanel = 1, WarehousePanel = 2, PricePanel = 4, AlarmPanel = 8 };
    enum Button { DetailButton = 1, SaveButton = 2, ClearButton = 4, TypeButton = 8 };

    int code = 0;
    QString caption; // empty: the command's caption
    // Comma lists as the grid services take them. They start with ID (the hidden row key) and,
    // for most reports, RecNo (the row number, painted, not selected).
    QString fields, captions, widths, formats, readOnly;
    QString sums;   // footer fields with a sum
    QString ledger; // fields painted as ledger amounts
    bool goodsExtra = false; // the seven hidden goods columns (dates, batch, own fields) are appended
    int panels = 0;
    int buttons = DetailButton;
    Drill drill = DrillNone;
    int drillReport = 0;
    // Edit views: the table and key the edited rows are written back to; empty for read-only.
    QString updateTable, updateKey;
    // Edit views whose rows are written by a routine of their own ("openingStock",
    // "partnerOpening", "bankOpening", "customerPrices", "goodsPrices") rather than row by row.
    QString saveRoutine;
    // Per editable field, what a typed value must be: "notNegative". Every number column
    // refuses text already.
    QMap<QString, QString> cellChecks;
    // Opening views: editable only until the account set is started; afterwards read-only,
    // with startedStatement (when given) instead and startedNote telling why.
    bool openingOnly = false;
    QString note, startedNote;
    QString startedStatement;
    // Once a customer is chosen (the customer price table): this statement and read-only list.
    QString customerStatement, customerReadOnly;
    QString typeCaption; // the "类型" button's caption, when the report shows it
    // The price panel: target and source fields with their captions, and the ones preselected.
    QList<QPair<QString, QString>> priceTargets, priceSources; // caption, field
    QString priceTarget, priceSource;
    // Plain SQL that runs on every engine the program speaks; filters are named parameters
    // (:start, :end, :depot, :customer, :alarm, :day, :defbank), never text pasted in.
    QString statement;
    // One column per warehouse (stock by warehouse): the SQL of a stock row's amount, summed per
    // warehouse in place of the statement's "/*warehouses*/" mark. Empty: no such columns.
    QString warehouseColumns;
    // Values the statement binds besides the filter's (the warehouses' ids of those columns).
    QVariantMap params;
    // Columns whose field name is made up (a warehouse's "W7"), by the name they are shown with.
    QMap<QString, QString> shownNames;
    // The chart view: a bar per row of the result (label, value fields) and, where trend is set,
    // a line of the amount per day or month from that statement (columns Day, Amount).
    struct Chart {
        QString label, value;
        QString trend;
        bool enabled() const { return !label.isEmpty() && !value.isEmpty(); }
    } chart;

    bool hasPanel(Panel p) const { return panels & p; }
    bool hasButton(Button b) const { return buttons & b; }
    bool editable() const { return !updateTable.isEmpty() || !saveRoutine.isEmpty(); }
    QString title() const; // caption, else the command's caption
    // The definition as it applies now: an opening view of a started account set turns
    // read-only (its save button gone); a chosen customer switches to the customer statement.
    ReportDefinition forState(bool started, int customer) const;

    // The lists with the goods extra columns appended where the report has them.
    QString gridFields() const;
    QString gridCaptions() const;
    QString gridWidths() const;
    QString gridFormats() const;
    QString gridReadOnly() const;
};

// Reads a catalogue file: {"templates": {NAME: [lines]}, "reports": [{...}]}. A statement is
// an array of lines, or {"template": NAME, "with": {KEY: text}} whose {{KEY}} marks are
// replaced by the catalogue's own texts. Refused with the reason when the file is malformed.
ResultOf<QList<ReportDefinition>> ParseReportCatalogue(const QByteArray& json);
