/*
 * Provides the data import window, which maps the columns of an external table onto the fields of
 * goods, customers or suppliers and then imports the rows. The user picks a source
 * (selectDatabase, then openSource), then a table (tableChosen), which reads up to kPreviewRows
 * rows into preview_ and raw_. fillPreview shows them, and matchAutomatically proposes column
 * matches. The user adjusts the matched list with addMatch and removeMatch, where position in that
 * list pairs with the destination field list. runImport re-reads the whole table with the same
 * readOptions_ (header row and encoding) used for the preview. The table it imported and the
 * outcome are kept for exportRefused.
 */
#include "dataimport/ui/dataimportdialog.h"
#include "app/apppath.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "app/ui/commandregistry.h"
#include "dataimport/importvalues.h"
#include "dataimport/ui/sourceselectdialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order of this array is the order of the target combo's items, and target() indexes it by the
// combo's current index.
const ImportTarget kTargets[] = {ImportTarget::Goods, ImportTarget::Customers, ImportTarget::Suppliers};

QListWidget* list(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Auto-default is turned off so that pressing Enter in the dialog does not click whichever
    // button had focus.
    b->setAutoDefault(false);
    return b;
}
}

DataImportDialog::DataImportDialog(QWidget* parent) : BaseForm(parent)
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(QStringLiteral("数据导入"));
    auto* box = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    lblSource_ = new QLabel(QStringLiteral("尚未选择数据库"), this);
    lblSource_->setObjectName(QStringLiteral("lblSource"));
    auto* bbSelect = button(this, QStringLiteral("选择数据库"), "bbSelectDb");
    sourceRow->addWidget(lblSource_, 1);
    sourceRow->addWidget(bbSelect);
    box->addLayout(sourceRow);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("导入表"), this), 0, 0);
    cbxTarget_ = new QComboBox(this);
    cbxTarget_->setObjectName(QStringLiteral("cbxTarget"));
    for (ImportTarget t : kTargets)
        cbxTarget_->addItem(ImportTargetCaption(t));
    lists->addWidget(cbxTarget_, 1, 0);
    lstFields_ = list(this, "lstFields");
    lists->addWidget(lstFields_, 2, 0);

    lists->addWidget(new QLabel(QStringLiteral("匹配字段"), this), 0, 1);
    lstMatched_ = list(this, "lstMatched");
    lists->addWidget(lstMatched_, 2, 1);

    auto* arrows = new QVBoxLayout;
    auto* bbAdd = button(this, QStringLiteral("←"), "bbAdd");
    auto* bbRemove = button(this, QStringLiteral("→"), "bbRemove");
    arrows->addStretch();
    arrows->addWidget(bbAdd);
    arrows->addWidget(bbRemove);
    arrows->addStretch();
    lists->addLayout(arrows, 2, 2);

    lists->addWidget(new QLabel(QStringLiteral("导出表"), this), 0, 3);
    cbxTable_ = new QComboBox(this);
    cbxTable_->setObjectName(QStringLiteral("cbxTable"));
    lists->addWidget(cbxTable_, 1, 3);
    lstSource_ = list(this, "lstSource");
    lists->addWidget(lstSource_, 2, 3);
    box->addLayout(lists, 2);

    auto* previewBox = new QGroupBox(QStringLiteral("数据预览（前%1行）").arg(kPreviewRows), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    gridPreview_ = new QTableWidget(previewBox);
    gridPreview_->setObjectName(QStringLiteral("gridPreview"));
    gridPreview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a row number, or double-clicking a cell, makes that row the header (see
    // headerRowClicked).
    connect(gridPreview_->verticalHeader(), &QHeaderView::sectionClicked, this, &DataImportDialog::headerRowClicked);
    connect(gridPreview_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { headerRowClicked(row); });
    auto* previewOptions = new QHBoxLayout;
    lblHeader_ = new QLabel(this);
    lblHeader_->setObjectName(QStringLiteral("lblHeader"));
    previewOptions->addWidget(lblHeader_, 1);
    previewOptions->addWidget(new QLabel(QStringLiteral("文本文件编码："), this));
    cbxEncoding_ = new QComboBox(this);
    cbxEncoding_->setObjectName(QStringLiteral("cbxEncoding"));
    // The empty item data means auto-detection. encodingChosen copies this data into
    // readOptions_.encoding.
    cbxEncoding_->addItem(QStringLiteral("自动识别"), QString());
    for (const char* e : {"UTF-8", "GB18030", "Big5", "UTF-16LE"})
        cbxEncoding_->addItem(QLatin1String(e), QLatin1String(e));
    // The encoding combo is enabled only when openSource opens a CSV source.
    cbxEncoding_->setEnabled(false);
    previewOptions->addWidget(cbxEncoding_);
    previewLayout->addLayout(previewOptions);
    previewLayout->addWidget(gridPreview_);
    box->addWidget(previewBox, 2);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("编号已存在时："), this));
    cbxExisting_ = new QComboBox(this);
    cbxExisting_->setObjectName(QStringLiteral("cbxExisting"));
    cbxExisting_->addItems({QStringLiteral("跳过该行"), QStringLiteral("更新已有资料")});
    options->addWidget(cbxExisting_);
    chkCreateLookups_ = new QCheckBox(QStringLiteral("自动增加不存在的单位、分类和地区"), this);
    chkCreateLookups_->setObjectName(QStringLiteral("chkCreateLookups"));
    options->addWidget(chkCreateLookups_);
    options->addStretch();
    box->addLayout(options);

    auto* buttons = new QHBoxLayout;
    bbExportRefused_ = button(this, QStringLiteral("导出不能导入的行"), "bbExportRefused");
    bbExportRefused_->setEnabled(false);
    buttons->addWidget(bbExportRefused_);
    buttons->addStretch();
    auto* ok = button(this, QStringLiteral("确认(&O)"), "bbOK");
    auto* cancel = button(this, QStringLiteral("取消(&C)"), "bbCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    resize(760, 620);

    connect(bbSelect, &QPushButton::clicked, this, &DataImportDialog::selectDatabase);
    // The table combo reacts to activated, which fires for user choices only. openSource sets the
    // index in code and calls tableChosen itself.
    connect(cbxTarget_, &QComboBox::currentIndexChanged, this, &DataImportDialog::targetChosen);
    connect(cbxTable_, &QComboBox::activated, this, [this] {
        // A newly chosen table goes back to automatic header detection, while the chosen encoding
        // is kept.
        readOptions_.headerRow = 0; // another sheet has its header where it has it
        tableChosen();
    });
    connect(bbAdd, &QPushButton::clicked, this, &DataImportDialog::addMatch);
    connect(bbRemove, &QPushButton::clicked, this, &DataImportDialog::removeMatch);
    connect(lstSource_, &QListWidget::itemDoubleClicked, this, &DataImportDialog::addMatch);
    connect(lstMatched_, &QListWidget::itemDoubleClicked, this, &DataImportDialog::removeMatch);
    connect(ok, &QPushButton::clicked, this, &DataImportDialog::runImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbExportRefused_, &QPushButton::clicked, this, &DataImportDialog::exportRefused);
    connect(cbxEncoding_, &QComboBox::activated, this, &DataImportDialog::encodingChosen);
    // This fills the destination field list for the initial target. No table is open yet, so no
    // matching happens.
    targetChosen();
}

ImportTarget DataImportDialog::target() const
{
    // When the combo has no current index (-1), qBound clamps it to 0, which selects the first
    // target.
    return kTargets[qBound(0, cbxTarget_->currentIndex(), 2)];
}

QStringList DataImportDialog::matched() const
{
    QStringList out;
    // The texts are returned in list order. MatchedColumns receives them in this order, and
    // position pairs each one with a destination field.
    for (int i = 0; i < lstMatched_->count(); ++i)
        out << lstMatched_->item(i)->text();
    return out;
}

void DataImportDialog::selectDatabase()
{
    const ImportSource s = ChooseImportSource(this);
    if (!s.isEmpty())
        openSource(s);
}

bool DataImportDialog::openSource(const ImportSource& source)
{
    // The source's tables are listed before any state changes, so on failure the previously opened
    // source stays in place.
    const ResultOf<QStringList> tables = SourceTableNames(source);
    if (!tables) {
        const QString reason = tables.message();
        // The "打开数据库出错!" prefix is added only when the reason does not already start with it.
        ShowMsgBox(reason.startsWith(QLatin1String("打开数据库出错!")) ? reason
                                                                    : QStringLiteral("打开数据库出错!\n") + reason);
        return false;
    }
    source_ = source;
    lblSource_->setText(source.describe());
    // A new source starts with a found header, automatic encoding and no row limit.
    readOptions_ = SourceReadOptions();
    cbxEncoding_->setCurrentIndex(0);
    cbxEncoding_->setEnabled(source.kind == ImportSource::Csv);
    cbxTable_->clear();
    cbxTable_->addItems(tables.value());
    // Another account set offers the destination's own list first.
    const int own = cbxTable_->findText(ImportTargetCaption(target()));
    cbxTable_->setCurrentIndex(own >= 0 ? own : 0);
    tableChosen();
    return true;
}

void DataImportDialog::targetChosen()
{
    lstFields_->clear();
    for (const ImportField& f : ImportFields(target()))
        lstFields_->addItem(QString::fromUtf8(f.caption));
    if (!preview_.columns.isEmpty())
        matchAutomatically();
}

void DataImportDialog::tableChosen()
{
    lstSource_->clear();
    lstMatched_->clear();
    gridPreview_->clear();
    gridPreview_->setRowCount(0);
    lblHeader_->clear();
    // Both copies are cleared first, so a failed read leaves an empty preview rather than the
    // previous table's.
    preview_ = raw_ = SourceTable();
    if (source_.isEmpty() || cbxTable_->currentIndex() < 0)
        return;
    SourceReadOptions o = readOptions_;
    o.maxRows = kPreviewRows;
    const ResultOf<SourceTable> t = ReadSourceTable(source_, cbxTable_->currentText(), o);
    // The same rows as they stand, from the sheet's first, for choosing the header row.
    o.headerRow = -1;
    o.maxRows = kPreviewRows + qMax(0, t ? t.value().headerRow : 0);
    const ResultOf<SourceTable> raw = t && t.value().headerRow > 0 ? ReadSourceTable(source_, cbxTable_->currentText(), o) : t;
    if (!t || !raw) {
        const QString reason = t.message();
        ShowMsgBox(reason.startsWith(QLatin1String("打开数据表出错!")) ? reason
                                                                    : QStringLiteral("打开数据表出错!\n") + reason);
        return;
    }
    preview_ = t.value();
    raw_ = raw.value();
    // Only text tables report an encoding. The "，自动识别" note is added when no encoding was chosen
    // by the user.
    if (!preview_.encoding.isEmpty())
        lblSource_->setText(source_.describe() + QStringLiteral("（编码：%1%2）")
                                                     .arg(preview_.encoding, readOptions_.encoding.isEmpty()
                                                                                 ? QStringLiteral("，自动识别")
                                                                                 : QString()));
    fillPreview();
    matchAutomatically();
}

void DataImportDialog::fillPreview()
{
    // Rows of a database table have no sheet row numbers: they show under their columns.
    const bool sheet = preview_.headerRow > 0;
    // Sheets show raw_, so the header row and any title rows above it are visible. Database tables
    // show preview_ as read.
    const SourceTable& shown = sheet ? raw_ : preview_;
    QStringList titles = preview_.columns;
    // Raw rows can be wider than the named columns, and the extra columns are titled by position.
    for (int c = titles.size(); c < shown.columns.size(); ++c)
        titles << QStringLiteral("列%1").arg(c + 1);
    gridPreview_->setColumnCount(titles.size());
    gridPreview_->setRowCount(shown.rowCount());
    gridPreview_->setHorizontalHeaderLabels(titles);
    QStringList numbers;
    QFont bold = gridPreview_->font();
    bold.setBold(true);
    for (int r = 0; r < shown.rowCount(); ++r) {
        // The vertical header shows source row numbers, not grid positions, because blank rows
        // were skipped.
        numbers << QString::number(shown.rowNumbers.value(r));
        const bool header = sheet && shown.rowNumbers.value(r) == preview_.headerRow;
        for (int c = 0; c < titles.size(); ++c) {
            // value(c) gives an empty QVariant for columns beyond a short row.
            auto* item = new QTableWidgetItem(ImportCellText(shown.rows[r].value(c)));
            if (header)
                item->setFont(bold);
            gridPreview_->setItem(r, c, item);
        }
    }
    gridPreview_->setVerticalHeaderLabels(numbers);
    gridPreview_->resizeColumnsToContents();
    lblHeader_->setText(preview_.headerRow > 0
                            ? QStringLiteral("标题行：第%1行（点击左侧行号可另选标题行）").arg(preview_.headerRow)
                            : QString());
}

void DataImportDialog::headerRowClicked(int row)
{
    // Choosing a header row applies only when the preview came from a sheet with a header.
    if (preview_.headerRow <= 0 || row < 0 || row >= raw_.rowCount())
        return;
    // The grid row is mapped to its source row number, so with blank rows skipped, grid row 2 may
    // become header row 5.
    readOptions_.headerRow = raw_.rowNumbers.value(row);
    tableChosen();
}

void DataImportDialog::encodingChosen()
{
    readOptions_.encoding = cbxEncoding_->currentData().toString();
    tableChosen();
}

void DataImportDialog::matchAutomatically()
{
    const QStringList proposed = AutoMatchColumns(target(), preview_.columns);
    lstMatched_->clear();
    lstMatched_->addItems(proposed);
    lstSource_->clear();
    for (const QString& c : preview_.columns)
        if (!proposed.contains(c))
            lstSource_->addItem(c);
    // The empty-field marker always ends the source list when there are columns, and it lets a
    // destination field be left unmatched.
    if (!preview_.columns.isEmpty())
        lstSource_->addItem(EmptyFieldMarker());
    lstSource_->setCurrentRow(0);
    lstMatched_->setCurrentRow(lstMatched_->count() - 1);
    // This selects the destination field that the next match would fill, clamped to the last
    // field.
    lstFields_->setCurrentRow(qMin(lstMatched_->count(), lstFields_->count() - 1));
}

void DataImportDialog::addMatch()
{
    const int row = lstSource_->currentRow();
    if (row < 0)
        return;
    const QString text = lstSource_->item(row)->text();
    lstMatched_->addItem(text);
    // The marker is never taken out of the list, so it can be matched any number of times.
    if (text != EmptyFieldMarker())
        delete lstSource_->takeItem(row);
    lstSource_->setCurrentRow(qMin(row, lstSource_->count() - 1));
    lstMatched_->setCurrentRow(lstMatched_->count() - 1);
    // The next destination field still to be matched.
    lstFields_->setCurrentRow(qMin(lstMatched_->count(), lstFields_->count() - 1));
}

void DataImportDialog::removeMatch()
{
    const int row = lstMatched_->currentRow();
    if (row < 0)
        return;
    const QString text = lstMatched_->item(row)->text();
    if (text != EmptyFieldMarker()) {
        // Back into the source list, before the empty-field marker that ends it.
        const int at = lstSource_->count() > 0 &&
                               lstSource_->item(lstSource_->count() - 1)->text() == EmptyFieldMarker()
                           ? lstSource_->count() - 1
                           : lstSource_->count();
        lstSource_->insertItem(at, text);
    }
    delete lstMatched_->takeItem(row);
    lstMatched_->setCurrentRow(qMin(row, lstMatched_->count() - 1));
}

void DataImportDialog::runImport()
{
    // As before: a list of fewer than two matched columns imports nothing.
    if (lstMatched_->count() < 2 || source_.isEmpty())
        return;
    // This is the full read: readOptions_ has no row limit and the header row chosen in the
    // preview.
    const ResultOf<SourceTable> t = ReadSourceTable(source_, cbxTable_->currentText(), readOptions_);
    if (!t) {
        ShowMsgBox(QStringLiteral("打开数据表出错!\n") + t.message());
        return;
    }
    // The matches are resolved against the full table's columns, not the preview's.
    const ResultOf<QVector<int>> mapping = MatchedColumns(target(), t.value().columns, matched());
    if (!mapping) {
        ShowMsgBox(mapping.message());
        return;
    }
    ImportOptions options;
    // Combo item 1 is "更新已有资料". Any other index skips existing codes.
    options.existing = cbxExisting_->currentIndex() == 1 ? ExistingCode::Update : ExistingCode::Skip;
    options.createLookups = chkCreateLookups_->isChecked();
    const ResultOf<ImportOutcome> r = ImportRows(target(), t.value(), mapping.value(), options);
    if (!r) {
        ShowMsgBox(r.message());
        return;
    }
    // The table actually imported is kept, so exported refused rows carry the same column titles
    // as the rows they came from.
    imported_ = t.value();
    outcome_ = r.value();
    bbExportRefused_->setEnabled(!outcome_.refused.isEmpty());
    if (outcome_.refused.isEmpty()) {
        ShowMsgBox(QStringLiteral("数据导入成功!\n") + ImportSummary(outcome_));
        return;
    }
    // Rows refused for their own faults one by one; missing basic data once per name.
    QStringList lines;
    int listed = 0;
    // Only the first ten rows refused for their own faults are listed. listed keeps counting them,
    // so an ellipsis marks any more, while rows missing a lookup are counted per missing name
    // below.
    for (const RefusedRow& r : outcome_.refused)
        if (r.missingLookup.isEmpty() && listed++ < 10)
            lines << QStringLiteral("第%1行：%2").arg(r.row).arg(r.reason);
    if (listed > 10)
        lines << QStringLiteral("……");
    for (const MissingLookup& m : MissingLookups(outcome_))
        lines << QStringLiteral("%1「%2」不存在（%3 行）；勾选「%4」可自动增加").arg(m.kind, m.value).arg(m.rows).arg(chkCreateLookups_->text());
    ShowMsgBox(ImportSummary(outcome_) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) +
                   QStringLiteral("\n可以用「导出不能导入的行」把这些行保存下来，改正后再导入。"),
               QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

void DataImportDialog::exportRefused()
{
    // Export needs refused rows from the last import and an available file chooser.
    if (outcome_.refused.isEmpty() || !CurrentFileChooser())
        return;
    const QString file = CurrentFileChooser()->saveFile(QStringLiteral("导出不能导入的行"),
                                                        AppFile(QStringLiteral("Save/不能导入的行.xlsx")),
                                                        QStringLiteral("Excel 文件 (*.xlsx);;CSV文件 (*.csv)"));
    if (file.isEmpty())
        return;
    // ExportRefusedRows chooses CSV or XLSX from the suffix of the chosen file name.
    if (const Result r = ExportRefusedRows(imported_, outcome_.refused, file); !r)
        ShowMsgBox(r.message());
}

void InstallDataImportWindow()
{
    // Each invocation runs a new modal dialog parented to the active window, and the handler
    // always returns true.
    RegisterDialog(kTagImport, [](int, const QVariant&) {
        DataImportDialog d(QApplication::activeWindow());
        d.exec();
        return true;
    });
}
