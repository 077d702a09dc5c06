/*
 * Binds editor widgets to row fields by kind, keeping untyped widget pointers with their field and
 * label. load fills each widget from the current row. store parses each widget back, stops at the
 * first bad number or date with a message, and writes only the values that differ from the row.
 */
#include "masterdata/ui/fieldbinder.h"
#include "app/rowset.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cmath>

QString NumberText(const QVariant& v)
{
    // A null or empty value gives an empty box, so a missing value stays distinct from 0.
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    // The value is written with four decimals, then a trailing zero run (and its dot) is removed:
    // 12.5 gives "12.5000" and then "12.5", 100 gives "100.0000" and then "100", and 1.23456 is
    // rounded to "1.2346".
    return QString::number(v.toDouble(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void FieldBinder::add(Kind kind, void* w, const QString& field, const QString& label)
{
    bindings_.push_back({kind, w, field, label});
}

void FieldBinder::number(QLineEdit* e, const QString& field, const QString& label)
{
    add(Number, e, field, label);
}

void FieldBinder::date(QLineEdit* e, const QString& field, const QString& label)
{
    e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    add(Date, e, field, label);
}

void FieldBinder::load(const RowSet& rs) const
{
    for (const Binding& b : bindings_) {
        // A field the row does not have loads as null, which gives empty text, an unchecked box or
        // combo index 0.
        const QVariant v = rs.hasField(b.field) ? rs.value(b.field) : QVariant();
        switch (b.kind) {
        case Text: static_cast<QLineEdit*>(b.widget)->setText(v.toString()); break;
        case Number: static_cast<QLineEdit*>(b.widget)->setText(NumberText(v)); break;
        case Date: {
            // Only the first ten characters are parsed, so a stored date-time reads as its date.
            // Text that is not a valid ISO date is shown as stored.
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            static_cast<QLineEdit*>(b.widget)->setText(d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : v.toString());
            break;
        }
        // Only a value of 1 checks the box.
        case Check: static_cast<QCheckBox*>(b.widget)->setChecked(v.toInt() == 1); break;
        case ComboIndex: {
            auto* c = static_cast<QComboBox*>(b.widget);
            // An index outside the combo's items falls back to item 0.
            c->setCurrentIndex(v.toInt() >= 0 && v.toInt() < c->count() ? v.toInt() : 0);
            break;
        }
        case ComboText: static_cast<QComboBox*>(b.widget)->setCurrentText(v.toString()); break;
        case Memo: static_cast<QPlainTextEdit*>(b.widget)->setPlainText(v.toString()); break;
        }
    }
}

QString FieldBinder::store(RowSet& rs) const
{
    for (const Binding& b : bindings_) {
        // A binding whose field the row lacks is skipped, so it is never stored.
        if (!rs.hasField(b.field))
            continue;
        const QVariant old = rs.value(b.field);
        QVariant now;
        bool same = false;
        switch (b.kind) {
        case Text:
        case ComboText:
        case Memo: {
            const QString t = b.kind == Text ? static_cast<QLineEdit*>(b.widget)->text()
                            : b.kind == Memo ? static_cast<QPlainTextEdit*>(b.widget)->toPlainText()
                                             : static_cast<QComboBox*>(b.widget)->currentText();
            now = t;
            same = t == old.toString();
            break;
        }
        case Number: {
            auto* e = static_cast<QLineEdit*>(b.widget);
            // Thousands commas and U+FFE5, the full-width yen/yuan sign, are removed before
            // parsing.
            const QString t = e->text().trimmed().remove(QLatin1Char(',')).remove(QChar(0xFFE5));
            bool ok = true;
            const double d = t.isEmpty() ? 0 : t.toDouble(&ok);
            // The first bad box ends the loop. Bindings before it have already been written to the
            // row; those after it have not.
            if (!ok || !std::isfinite(d)) {
                e->setFocus();
                e->selectAll();
                return QStringLiteral("%1请输入数字。").arg(b.label);
            }
            now = d;
            // An empty old value counts as unchanged only while the box is empty: null with ""
            // writes nothing, while null with "0" writes 0. Otherwise the values are compared
            // within 1e-9, so "2.50" over a stored 2.5 writes nothing.
            same = (old.isNull() || old.toString().isEmpty()) ? t.isEmpty() : std::abs(old.toDouble() - d) < 1e-9;
            break;
        }
        case Date: {
            auto* e = static_cast<QLineEdit*>(b.widget);
            const QString t = e->text().trimmed();
            // yyyy/M/d also accepts one-digit months and days, and ISO text is tried next. An
            // empty box is not an error and is stored as an empty string.
            QDate d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
            if (!d.isValid())
                d = QDate::fromString(t, Qt::ISODate);
            if (!t.isEmpty() && !d.isValid()) {
                e->setFocus();
                e->selectAll();
                return QStringLiteral("%1日期应为 YYYY/MM/DD 的格式。").arg(b.label);
            }
            // Dates are stored as ISO text, yyyy-MM-dd.
            now = d.isValid() ? d.toString(Qt::ISODate) : QString();
            same = now.toString() == old.toString();
            break;
        }
        case Check:
            now = static_cast<QCheckBox*>(b.widget)->isChecked() ? 1 : 0;
            same = old.toInt() == now.toInt();
            break;
        case ComboIndex:
            now = static_cast<QComboBox*>(b.widget)->currentIndex();
            same = old.toInt() == now.toInt();
            break;
        }
        // Only differing values are written, so an untouched row keeps its unchanged state.
        if (!same)
            rs.setValue(b.field, now);
    }
    return QString();
}
