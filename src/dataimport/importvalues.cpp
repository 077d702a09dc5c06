/*
 * Converts source cells into the values destination fields store. ImportCellText renders any cell
 * as text, and ImportValue builds on it by field type, returning text, a double checked by
 * FigureRefusal, or a date as ISO text. A failure names the field's caption without its "*"
 * together with the cell's text. A formula cell with no stored result is refused for every field
 * type.
 */
#include "dataimport/importvalues.h"
#include "app/conversions.h"
#include "dataimport/sourcetable.h"
#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace {
// Drops the "*" that marks the name field, so messages show the plain caption.
QString caption(const ImportField& f)
{
    QString c = QString::fromUtf8(f.caption);
    return c.startsWith(QLatin1Char('*')) ? c.mid(1) : c;
}

QDate dateFromText(const QString& text)
{
    // The year comes first, with -, /, . or 年 and 月 as separators, then a one- or two-digit month
    // and day, an optional 日, and any time part after a space or "T", which is ignored. The
    // compact form is exactly eight digits. An impossible day gives an invalid QDate, which
    // ImportValue refuses.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T].*)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = ymd.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}
}

QString ImportCellText(const QVariant& cell)
{
    // A formula without a stored result shows as a note rather than as empty text.
    if (cell.typeId() == qMetaTypeId<UncomputedFormula>())
        return QStringLiteral("（公式，无结果）");
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        // Whole doubles below 1e15 print without a fraction, so 1001.0 gives "1001". Other numbers
        // print with 15 significant digits, so 0.30000000000000004 gives "0.3".
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate().toString(Qt::ISODate);
    return cell.toString().trimmed();
}

ResultOf<QVariant> ImportValue(const ImportField& field, const QVariant& cell)
{
    if (cell.typeId() == qMetaTypeId<UncomputedFormula>())
        return ResultOf<QVariant>::failure(
            QStringLiteral("%1 是没有计算结果的公式（文件由程序生成、未在电子表格软件中计算过）；"
                           "请用电子表格软件打开并保存该文件后再导入").arg(cell.value<UncomputedFormula>().address));
    switch (field.type) {
    case ImportField::Text:
        return QVariant(ImportCellText(cell));
    // A double cell is taken as it is. Text loses its spaces, and loses its commas only when they
    // group thousands correctly: "1,234.5" gives 1234.5, while "12,34" keeps its comma and is
    // refused as not a number. Every parsed value then passes through FigureRefusal.
    case ImportField::Number: {
        const auto figure = [&](double d) -> ResultOf<QVariant> {
            if (const QString why = FigureRefusal(d, false); !why.isEmpty())
                return ResultOf<QVariant>::failure(QStringLiteral("%1「%2」%3").arg(caption(field), ImportCellText(cell), why));
            return QVariant(d);
        };
        if (cell.typeId() == QMetaType::Double)
            return figure(cell.toDouble());
        QString t = ImportCellText(cell);
        t.remove(QLatin1Char(' '));
        static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        if (grouped.match(t).hasMatch())
            t.remove(QLatin1Char(','));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return ResultOf<QVariant>::failure(QStringLiteral("%1「%2」不是数字").arg(caption(field), ImportCellText(cell)));
        return figure(d);
    }
    case ImportField::Date: {
        QDate d;
        if (cell.typeId() == QMetaType::QDate)
            d = cell.toDate();
        else if (cell.typeId() == QMetaType::Double && cell.toDouble() >= 1 && cell.toDouble() < 2958466)
            d = QDate(1899, 12, 30).addDays(qint64(cell.toDouble()));
        else
            d = dateFromText(ImportCellText(cell));
        if (!d.isValid())
            return ResultOf<QVariant>::failure(
                QStringLiteral("%1「%2」不是日期（年-月-日）").arg(caption(field), ImportCellText(cell)));
        return QVariant(d.toString(Qt::ISODate));
    }
    }
    // A type outside the three falls back to text.
    return QVariant(ImportCellText(cell));
}
