#pragma once
#include <QStringList>

class QWidget;

// The required-field check of dialogs: pairs of (label name, edit name). The first visible
// edit left empty is reported with its label's caption (a trailing "：" dropped) followed by
// "不能为空！"; pairs that do not name a label and a visible edit are skipped.
bool CheckRequired(QWidget* form, const QStringList& labelNames, const QStringList& editNames);
