#pragma once
#include "printing/reportdata.h"
#include "printing/reportlayout.h"
#include <QString>
#include <QVector>

class PosSale;

// The till's receipt: a narrow layout for roll paper (80 mm or 58 mm) for the print engine, one
// page as long as the sale, and the data it prints. Preview, printer and PDF all take it as
// they take any report.

struct ReceiptLine {
    QString name;
    double quantity = 0;
    double price = 0;
    double total = 0;
};

struct Receipt {
    QString shop; // the company's name, else the program's
    QString billCode;
    QString billDate;
    QString cashier;
    QString account; // where the money went
    QVector<ReceiptLine> lines;
    double totalQuantity = 0;
    double total = 0;
    double received = 0;
    double change = 0;
};

// What a sale's receipt says: the sale as rung up, with what was received and the change.
Receipt ReceiptOf(const PosSale& sale);

// The layout for paper of that width (58 or 80; anything else counts as 80) with room for the
// lines; the dataset its detail band repeats over is kReceiptDataset.
inline const QString kReceiptDataset = QStringLiteral("Receipt");
ReportLayout ReceiptLayout(int paperMm, int lineCount);
ReportData ReceiptData(const Receipt& receipt);
