#pragma once
#include "app/listchoice.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;

// The list choice window: a caption, the caption again above the list followed by "：", one
// entry per line of the items, the first selected. "确 定(&Y)" or a double click gives the
// entry's index, "退 出(&X)" -1; "列表显示" switches between large icons and a simple list.
class ListForm : public QDialog {
    Q_OBJECT
public:
    ListForm(const QString& caption, const QString& items, QWidget* parent = nullptr);
    int chosenIndex() const { return chosen_; }
    QListWidget* list() const { return list_; }

private:
    void accept() override;

    QListWidget* list_;
    QCheckBox* chkList_;
    int chosen_ = -1;
};

class WidgetListChooser : public ListChooser {
public:
    int choose(const QString& caption, const QString& items) override;
};
