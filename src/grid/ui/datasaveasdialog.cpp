/*
 * Builds the export dialog that writes a grid's visible table to a file, and the entry point that
 * checks the export right before showing it. GridExportTable gathers the grid's record set,
 * columns in visual order, footers and sign rule into an ExportTable. save passes that table, the
 * checked format and the typed path to ExportToFile. result_ becomes true only after a write that
 * is neither cancelled nor failed, and ExportGrid returns it once exec ends. The radio buttons and
 * the path edit share state: clicking a kind rewrites the path's extension when it ends in a known
 * one.
 */
#include "grid/ui/datasaveasdialog.h"
#include "app/rights.h"
#include "app/apppath.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExportTable GridExportTable(const DataGrid* grid, const QString& name)
{
    const RowSet* rs = grid ? grid->rowSet() : nullptr;
    // A null grid, or a grid with no record set, gives a table that carries only the name, so the
    // export still runs and writes no rows.
    if (!rs) {
        ExportTable empty;
        empty.name = name;
        return empty;
    }
    // Footers are passed only when the grid shows its footer row; otherwise an empty vector goes
    // in.
    return BuildExportTable(name, *rs, grid->columnsInVisualOrder(), grid->hasFooter() ? grid->footersInVisualOrder()
                                                                                        : QVector<FooterDef>(),
                            grid->gridModel()->signRule());
}

DataSaveAsDialog::DataSaveAsDialog(DataGrid* grid, const QString& name, QWidget* parent)
    : QDialog(parent), grid_(grid), name_(name)
{
    setWindowTitle(QStringLiteral("导出数据"));
    setModal(true);
    auto* box = new QGroupBox(QStringLiteral("请选择保存类型"), this);
    auto* boxLayout = new QGridLayout(box);
    formats_ = new QButtonGroup(this);
    const QList<ExportFormat> all = ExportFormats();
    for (int i = 0; i < all.size(); ++i) {
        auto* b = new QRadioButton(ExportFormatTitle(all[i]), box);
        // Each button's id is the enum's integer value, so format() and setFormat convert between
        // id and ExportFormat with a plain cast.
        formats_->addButton(b, int(all[i]));
        // Fills a two-column grid by index; for example, the fourth kind (i = 3) lands at row 1,
        // column 1.
        boxLayout->addWidget(b, i / 2, i % 2); // two columns
    }
    // Checking Excel at start gives format() a checked id before the user clicks anything.
    formats_->button(int(ExportFormat::Excel))->setChecked(true);

    pathEdit_ = new QLineEdit(DefaultExportPath(name), this);
    pathEdit_->setObjectName(QStringLiteral("edtPath"));
    pathButton_ = new QPushButton(QStringLiteral("..."), this);
    pathButton_->setFixedWidth(32);
    openAfterBox_ = new QCheckBox(QStringLiteral("打开文件"), this);
    openAfterBox_->setChecked(true);
    okButton_ = new QPushButton(QStringLiteral("确 定(&Y)"), this);
    cancelButton_ = new QPushButton(QStringLiteral("取 消(&Q)"), this);
    okButton_->setDefault(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("文件名:"), this));
    pathRow->addWidget(pathEdit_, 1);
    pathRow->addWidget(pathButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openAfterBox_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    // Only the width is fixed; the height comes from the layout's size hint.
    resize(460, sizeHint().height());

    // The path follows the chosen kind while it still ends in one of the kinds' extensions.
    connect(formats_, &QButtonGroup::idClicked, this, [this](int id) {
        // Only a path ending in one kind's extension is rewritten, for example "out/a.X" becomes
        // "out/a.Y" when the clicked kind's extension is Y; any other ending stays as typed. The
        // matched suffix is compared without regard to case, the first match stops the loop, and
        // the rewritten text is trimmed.
        const QString p = pathEdit_->text().trimmed();
        for (ExportFormat f : ExportFormats()) {
            const QString dotExt = QLatin1Char('.') + ExportExtension(f);
            if (p.endsWith(dotExt, Qt::CaseInsensitive)) {
                pathEdit_->setText(p.left(p.size() - dotExt.size()) + QLatin1Char('.') +
                                 ExportExtension(ExportFormat(id)));
                break;
            }
        }
    });
    connect(pathButton_, &QPushButton::clicked, this, &DataSaveAsDialog::choosePath);
    connect(okButton_, &QPushButton::clicked, this, &DataSaveAsDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

ExportFormat DataSaveAsDialog::format() const
{
    return ExportFormat(formats_->checkedId());
}

void DataSaveAsDialog::setFormat(ExportFormat f)
{
    // click() is used rather than setChecked so that idClicked fires and the path's extension
    // follows the new kind.
    formats_->button(int(f))->click();
}

void DataSaveAsDialog::choosePath()
{
    FileChooser* chooser = CurrentFileChooser();
    if (!chooser)
        return;
    // Only the file-name part of the typed path is kept; the suggestion always sits in the
    // application's Backup folder.
    const QString suggested = AppFile(QStringLiteral("Backup/")) + QFileInfo(pathEdit_->text().trimmed()).fileName();
    const QString chosen = chooser->saveFile(QStringLiteral("导出数据"), suggested, ExportFileFilter());
    // An empty answer means the chooser was dismissed, so the typed path stays.
    if (!chosen.isEmpty())
        pathEdit_->setText(chosen);
}

void DataSaveAsDialog::save()
{
    // A blank path does nothing and leaves the dialog open.
    if (pathEdit_->text().trimmed().isEmpty())
        return;
    QString error;
    const ExportOutcome outcome =
        ExportToFile(GridExportTable(grid_, name_), format(), pathEdit_->text(), &written_, &error);
    // A cancelled export leaves the dialog open and shows no message.
    if (outcome == ExportOutcome::Cancelled)
        return;
    if (outcome == ExportOutcome::Failed) {
        ShowMsgBox(QStringLiteral("导出失败：%1").arg(error), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return;
    }
    if (openAfterBox_->isChecked())
        ShellOpenFile(written_);
    // result_ is set before accept() so that ExportGrid reads true after exec returns.
    result_ = true;
    accept();
}

bool ExportGrid(int rightsKey, const QString& name, DataGrid* grid)
{
    // The right is checked before any dialog is built; without it the user only sees the message
    // and false is returned.
    if (!HasRight(rightsKey, RightKind::Export)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The dialog is parented to the grid's top-level window; a null grid gives a dialog with no
    // parent.
    DataSaveAsDialog dlg(grid, name, grid ? grid->window() : nullptr);
    dlg.exec();
    // This calls the class's own bool result(), which hides QDialog's int result(), so it reports
    // whether a file was written rather than whether the dialog was accepted.
    return dlg.result();
}
