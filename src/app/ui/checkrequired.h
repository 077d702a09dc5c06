#pragma once
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

// A box that must not be left empty and the label that names it in the message.
struct RequiredField {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
};

// The required-field check of dialogs. The first visible edit left empty is reported with its
// label's caption (a trailing "：" dropped) followed by "不能为空！" and gets the focus; pairs
// without a label or a visible edit are skipped.
bool CheckRequired(QWidget* form, const QList<RequiredField>& fields);

// The same check on pairs of (label name, edit name), for windows whose boxes are not yet
// held as typed members.
bool CheckRequired(QWidget* form, const QStringList& labelNames, const QStringList& editNames);
