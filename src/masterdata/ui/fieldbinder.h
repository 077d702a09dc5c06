#pragma once
#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class RowSet;

// Ties the boxes of a master data editor to fields of the current row: loads them, and stores
// back only what changed (an unchanged row stays unchanged, so moving through the list writes
// nothing). Numbers and dates are checked on the way back; a bad one is reported by its label.
class FieldBinder {
public:
    enum Kind { Text, Number, Date, Check, ComboIndex, ComboText, Memo };

    void text(QLineEdit* e, const QString& field) { add(Text, e, field); }
    void number(QLineEdit* e, const QString& field, const QString& label);
    void date(QLineEdit* e, const QString& field, const QString& label); // shown yyyy/MM/dd, kept yyyy-MM-dd
    void check(QCheckBox* c, const QString& field) { add(Check, c, field); }
    void comboIndex(QComboBox* c, const QString& field) { add(ComboIndex, c, field); }
    void comboText(QComboBox* c, const QString& field) { add(ComboText, c, field); }
    void memo(QPlainTextEdit* e, const QString& field) { add(Memo, e, field); }

    void load(const RowSet& rs) const;
    // Empty on success, else the message for the first bad box (which gets the focus).
    QString store(RowSet& rs) const;

private:
    struct Binding {
        Kind kind;
        void* widget;
        QString field;
        QString label;
    };
    void add(Kind kind, void* w, const QString& field, const QString& label = QString());
    QVector<Binding> bindings_;
};

// The text of a number for a box: no trailing zeros, empty for a missing value.
QString NumberText(const QVariant& v);
