#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class RowSet;

// The rows a report prints: a copy of a record set's visible rows in their order, so that a
// preview stays valid after the window that printed it has closed.
struct ReportDataset {
    QString name;
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    static ReportDataset fromRowSet(const QString& name, const RowSet& rs);
    int fieldIndex(const QString& field) const; // any letter case; -1 when absent
    int rowCount() const { return rows.size(); }
    QVariant value(int row, const QString& field) const;
};

// Datasets and variables handed to the renderer.
class ReportData {
public:
    void addDataset(const ReportDataset& ds);
    // Finds a dataset by its name, also when the name carries its window ("frmX.ADOQMain").
    const ReportDataset* dataset(const QString& name) const;
    int rowCount(const QString& datasetName) const;
    QMap<QString, QString> variables; // override the layout's variables of the same name

private:
    QVector<ReportDataset> datasets_;
};

// Where a text is printed: the band's dataset and row, the page number and the page count.
struct ReportTextContext {
    const ReportData* data = nullptr;
    const QMap<QString, QString>* layoutVariables = nullptr;
    QString dataset; // the dataset of the band being printed
    int row = -1;
    int page = 1;
    int pageCount = 1;
    QString format; // number format for field values (the view's)
};

// Replaces every [Window.Dataset."Field"], [Dataset."Field"], [Variable], [PAGE#],
// [TOTALPAGES], [DATE] and [TIME] in text. Brackets that name nothing stay as they are.
QString SubstituteReportText(const QString& text, const ReportTextContext& ctx);

// A value as printed: numbers by format ("0.00"; "N" quantity and "P" price formats of the
// account set; blank: as many decimals as the value has), dates as yyyy-MM-dd.
QString FormatReportValue(const QVariant& value, const QString& format);
