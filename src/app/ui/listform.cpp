/*
 * Builds a modal chooser that shows one entry per line of a text and gives back the chosen index.
 * The constructor lays out the caption label, the list with a file icon on each entry, the
 * list-view check box and the two buttons. It wires OK and a double click to the overridden
 * accept, which records the current row before closing. WidgetListChooser::choose runs the dialog
 * over the active window and turns a cancel into -1.
 */
#include "app/ui/listform.h"
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ListForm::ListForm(const QString& caption, const QString& items, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListForm"));
    setWindowTitle(caption);
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(caption + QStringLiteral("："), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lvList"));
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(32, 32));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Every line becomes an entry, so an empty items string, or a trailing newline, still yields
    // an empty entry.
    for (const QString& line : items.split(QLatin1Char('\n')))
        list_->addItem(new QListWidgetItem(icon, line));
    // Preselecting row 0 lets OK return 0 without a click.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    box->addWidget(list_);
    auto* row = new QHBoxLayout;
    chkList_ = new QCheckBox(QStringLiteral("列表显示"), this);
    chkList_->setObjectName(QStringLiteral("chkList"));
    row->addWidget(chkList_);
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确 定(&Y)"), this);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("退 出(&X)"), this);
    cancel->setObjectName(QStringLiteral("bbExit"));
    row->addWidget(ok);
    row->addWidget(cancel);
    box->addLayout(row);
    resize(420, 300);
    connect(ok, &QPushButton::clicked, this, &ListForm::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ListForm::accept);
    // The toggle only changes how the list looks, with 16-pixel icons in list mode and 32 in icon
    // mode; the entries and the current row stay as they are.
    connect(chkList_, &QCheckBox::toggled, this, [this](bool simple) {
        list_->setViewMode(simple ? QListView::ListMode : QListView::IconMode);
        list_->setIconSize(simple ? QSize(16, 16) : QSize(32, 32));
    });
}

void ListForm::accept()
{
    // currentRow is -1 when no entry is current, so OK then gives the same result as cancel.
    chosen_ = list_->currentRow();
    QDialog::accept();
}

int WidgetListChooser::choose(const QString& caption, const QString& items)
{
    // The parent is whatever window is active at the time of the call, and it may be null when
    // none is.
    ListForm form(caption, items, QApplication::activeWindow());
    // chosenIndex is read only after an accepted exec; any other outcome returns -1.
    return form.exec() == QDialog::Accepted ? form.chosenIndex() : -1;
}
