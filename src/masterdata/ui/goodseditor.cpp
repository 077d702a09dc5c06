/*
 * Edits one goods row on five tabs: the basic fields with an opening-stock grid and four preset
 * prices, custom fields whose labels can be renamed, a picture, and the purchase and sales lines.
 * Most boxes go through binder_. The area id, the picture bytes and the stock lines are held in
 * members and written back in storeFields. loadFields refreshes everything for the current row and
 * resets the stock state. postRow saves through SaveGoods, handing over the stock lines only
 * before the books start, and keeps a snapshot that rowStarted copies into the next new row. The
 * lines and label names are loaded when their tab is chosen.
 */
#include "masterdata/ui/goodseditor.h"
#include "app/appstate.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/uiservices.h"
#include "app/ui/windowhost.h"
#include "app/costmethod.h"
#include "masterdata/masterkind.h"
#include "masterdata/pinyin.h"
#include "masterdata/ui/editorboxes.h"
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The settings mode under which the renamed labels of the page 其它信息 are kept.
constexpr int kLabelNamesMode = 69;
// Purchase and sales queries: their view rights decide whether the goods' lines are shown.
constexpr int kPurchaseQueryTag = 322;
constexpr int kSalesQueryTag = 332;

// Cells are read-only unless editable is set, and are always centred vertically.
QTableWidgetItem* cell(const QString& text, bool editable = false, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// Always two decimals: 12.5 gives "12.50".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}
}

GoodsEditor::GoodsEditor(RowSet* goods, QWidget* parent) : BaseEdit(parent)
{
    setObjectName(QStringLiteral("frmBaseGoods"));
    setWindowTitle(QStringLiteral("基本资料-[商品]"));
    // Read once, so a change in the account's state does not reach an editor that is already open.
    started_ = App().AccountStarted;
    // Text that is not a number gives 0. Only the values 1 and 2 regenerate the code on their own;
    // the value is also passed to GoodsCodeFor.
    autoCode_ = ReadSysIni(QStringLiteral("GoodsAutoCode")).trimmed().toInt();
    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("pages"));
    const char* titles[] = {"基本信息", "其它信息", "产品图片", "商品进货明细", "商品销售明细"};
    QWidget* page[5];
    // The tab indexes 0 to 4 are used by number in setTabVisible, the currentChanged handler and
    // loadFields, so the order of titles must not change.
    for (int i = 0; i < 5; ++i) {
        page[i] = new QWidget;
        pages_->addTab(page[i], QString::fromUtf8(titles[i]));
    }
    editArea()->addWidget(pages_);
    buildBasicPage(page[0]);
    buildOtherPage(page[1]);
    buildPicturePage(page[2]);
    gridIn_ = buildLinesPage(page[3], QStringLiteral("gridIn"));
    gridOut_ = buildLinesPage(page[4], QStringLiteral("gridOut"));
    // Once the books run, the lines are shown only to users who may see the bill queries.
    if (started_) {
        // Before the books start, both line tabs stay visible whatever the rights are.
        pages_->setTabVisible(3, HasRight(kPurchaseQueryTag, RightKind::View));
        pages_->setTabVisible(4, HasRight(kSalesQueryTag, RightKind::View));
    }
    // Labels and lines are loaded again each time their tab is chosen, not once.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            loadLabelNames();
        else if (index == 3)
            loadLines(gridIn_, false);
        else if (index == 4)
            loadLines(gridOut_, true);
    });
    resize(760, 560);
    setDataSet(goods);
}

void GoodsEditor::buildBasicPage(QWidget* page)
{
    auto* grid = new QGridLayout;
    edtName_ = AddEditorBox(grid, 0, 0, QStringLiteral("商品名称："), QStringLiteral("edtName"), {}, 2).edit;
    edtCode_ = AddEditorBox(grid, 0, 2, QStringLiteral("商品编号："), QStringLiteral("edtCode")).edit;
    QLineEdit* barCode = AddEditorBox(grid, 1, 0, QStringLiteral("条  形  码："), QStringLiteral("edtBarCode")).edit;
    QLineEdit* spec = AddEditorBox(grid, 1, 1, QStringLiteral("规        格："), QStringLiteral("edtSpec")).edit;
    QLineEdit* model = AddEditorBox(grid, 1, 2, QStringLiteral("型        号："), QStringLiteral("edtModel")).edit;
    edtSort_ = AddEditorBox(grid, 2, 0, QStringLiteral("商品类别："), QStringLiteral("edtSort"), [this] { pickCategory(); }).edit;
    edtPinYin_ = AddEditorBox(grid, 2, 1, QStringLiteral("拼音编码："), QStringLiteral("edtPinYin")).edit;
    edtPinYin_->setFocusPolicy(Qt::ClickFocus); // Tab and Enter pass it by: it follows the name
    edtArea_ = AddEditorBox(grid, 2, 2, QStringLiteral("产        地："), QStringLiteral("edtArea"), [this] { pickArea(); }).edit;
    // The box shows the area's name while the row stores its id in areaId_, so only the picker may
    // set it, and it is not bound.
    edtArea_->setReadOnly(true);
    edtUnit_ = AddEditorBox(grid, 3, 0, QStringLiteral("基本单位："), QStringLiteral("edtUnit"), [this] { pickUnit(edtUnit_); }).edit;
    edtUnit2_ = AddEditorBox(grid, 3, 1, QStringLiteral("辅助单位："), QStringLiteral("edtUnit2"), [this] { pickUnit(edtUnit2_); }).edit;
    QLineEdit* scale = AddEditorBox(grid, 3, 2, QStringLiteral("单位比例："), QStringLiteral("edtUnitScale")).edit;
    scale->setToolTip(QStringLiteral("辅助单位与基本单位比例，必须大于1"));
    auto* lblMode = new QLabel(QStringLiteral("出库顺序："));
    cbxConstMode_ = new QComboBox;
    cbxConstMode_->setObjectName(QStringLiteral("cbxConstMode"));
    cbxConstMode_->addItems({QStringLiteral("加权平均法"), QStringLiteral("先进先出法"), QStringLiteral("后进先出法"),
                             QStringLiteral("手工指定法")});
    // Mode sits in pair column 0 by hand. The cost price box that follows is in pair column 1,
    // that is, grid columns 2 and 3.
    grid->addWidget(lblMode, 4, 0);
    grid->addWidget(cbxConstMode_, 4, 1);
    edtConstPrice_ = AddEditorBox(grid, 4, 1, QStringLiteral("成本均价："), QStringLiteral("edtConstPrice")).edit;
    // The "…" of the storage place attaches a file instead of picking a record.
    edtPlace_ = AddEditorBox(grid, 4, 2, QStringLiteral("存放位置："), QStringLiteral("edtPlace"), [this] { attachFile(); }).edit;
    QLineEdit* inPrice = AddEditorBox(grid, 5, 0, QStringLiteral("参考进价："), QStringLiteral("edtInPrice")).edit;
    QLineEdit* outPrice = AddEditorBox(grid, 5, 1, QStringLiteral("参考售价："), QStringLiteral("edtOutPrice")).edit;
    QLineEdit* up = AddEditorBox(grid, 5, 2, QStringLiteral("库存上限："), QStringLiteral("edtUpStock")).edit;
    QLineEdit* down = AddEditorBox(grid, 6, 0, QStringLiteral("库存下限："), QStringLiteral("edtDownStock")).edit;
    auto* ifUse = new QCheckBox(QStringLiteral("是否使用"));
    ifUse->setObjectName(QStringLiteral("chkIfUse"));
    auto* ifSplit = new QCheckBox(QStringLiteral("是否可拆分"));
    ifSplit->setObjectName(QStringLiteral("chkIfSplit"));
    // The split flag stays bound, so it is shown, and since it cannot change here it is never
    // written.
    ifSplit->setEnabled(false);
    grid->addWidget(ifUse, 6, 3);
    grid->addWidget(ifSplit, 6, 5);

    // Columns: depot, price and quantity. The depot cell is never editable, and stockEdited
    // ignores column 0.
    gridStock_ = new QTableWidget(0, 3);
    gridStock_->setObjectName(QStringLiteral("gridStock"));
    gridStock_->setHorizontalHeaderLabels({QStringLiteral("仓库"), QStringLiteral("成本价"), QStringLiteral("库存")});
    gridStock_->horizontalHeader()->setStretchLastSection(true);
    gridStock_->verticalHeader()->setDefaultSectionSize(22);
    gridStock_->setColumnWidth(0, 110);
    lblStockSum_ = new QLabel;
    lblStockSum_->setObjectName(QStringLiteral("lblStockSum"));
    auto* stockBox = new QVBoxLayout;
    stockBox->addWidget(gridStock_, 1);
    stockBox->addWidget(lblStockSum_);
    auto* prices = new QGridLayout;
    QLineEdit* price[4];
    // The boxes edtPrice1 to edtPrice4 are bound to Price1 to Price4 below.
    for (int i = 0; i < 4; ++i)
        price[i] = AddEditorBox(prices, i, 0, QStringLiteral("预设售价%1：").arg(i + 1), QStringLiteral("edtPrice%1").arg(i + 1)).edit;
    prices->setRowStretch(4, 1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(stockBox, 3);
    lower->addLayout(prices, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(lower, 1);

    binder_.text(edtName_, QStringLiteral("UserName"));
    binder_.text(edtCode_, QStringLiteral("UserCode"));
    binder_.text(barCode, QStringLiteral("BarCode"));
    binder_.text(spec, QStringLiteral("Spec"));
    binder_.text(model, QStringLiteral("Model"));
    binder_.text(edtSort_, QStringLiteral("Sort"));
    binder_.text(edtPinYin_, QStringLiteral("PinYin"));
    binder_.text(edtUnit_, QStringLiteral("Unit"));
    binder_.text(edtUnit2_, QStringLiteral("Unit2"));
    // Number boxes are checked in this order, so the first bad one named in the message follows
    // this sequence.
    binder_.number(scale, QStringLiteral("UnitScale"), QStringLiteral("单位比例："));
    // The combo's index is stored, and costMethodChosen compares it with CostFixed.
    binder_.comboIndex(cbxConstMode_, QStringLiteral("ConstMode"));
    binder_.number(edtConstPrice_, QStringLiteral("ConstPrice"), QStringLiteral("成本均价："));
    binder_.text(edtPlace_, QStringLiteral("Place"));
    binder_.number(inPrice, QStringLiteral("InPrice"), QStringLiteral("参考进价："));
    binder_.number(outPrice, QStringLiteral("OutPrice"), QStringLiteral("参考售价："));
    binder_.number(up, QStringLiteral("UpStock"), QStringLiteral("库存上限："));
    binder_.number(down, QStringLiteral("DownStock"), QStringLiteral("库存下限："));
    binder_.check(ifUse, QStringLiteral("IfUse"));
    binder_.check(ifSplit, QStringLiteral("IfSplit"));
    for (int i = 0; i < 4; ++i)
        binder_.number(price[i], QStringLiteral("Price%1").arg(i + 1), QStringLiteral("预设售价%1：").arg(i + 1));

    connect(edtName_, &QLineEdit::editingFinished, this, &GoodsEditor::nameLeft);
    connect(edtCode_, &QLineEdit::editingFinished, this, &GoodsEditor::codeLeft);
    connect(edtUnit2_, &QLineEdit::editingFinished, this, &GoodsEditor::secondUnitLeft);
    // Typing a category regenerates the code only under auto-code modes 1 and 2.
    connect(edtSort_, &QLineEdit::editingFinished, this, [this] {
        if (autoCode_ == 1 || autoCode_ == 2)
            regenerateCode();
    });
    // activated fires only on a user choice, so loadStock applies the cost method itself after a
    // load.
    connect(cbxConstMode_, &QComboBox::activated, this, &GoodsEditor::costMethodChosen);
    // cellChanged also fires on setItem and setText, which is why loadingStock_ is checked in
    // stockEdited.
    connect(gridStock_, &QTableWidget::cellChanged, this, &GoodsEditor::stockEdited);
}

void GoodsEditor::buildOtherPage(QWidget* page)
{
    auto* grid = new QGridLayout;
    const QStringList names = {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"),
                               QStringLiteral("t5"), QStringLiteral("t6"), QStringLiteral("t7"), QStringLiteral("t8"),
                               QStringLiteral("t9"), QStringLiteral("t10"), QStringLiteral("d1"), QStringLiteral("d2")};
    for (int i = 0; i < names.size(); ++i) {
        // i / 2 and i % 2 lay the twelve boxes out two per row over rows 0 to 5, and the memo
        // takes row 6.
        const EditorBox b = AddEditorBox(grid, i / 2, i % 2, QStringLiteral("自设内容："), QStringLiteral("edt") + names[i]);
        b.label->setObjectName(QStringLiteral("lbl") + names[i]);
        // Every custom box shares one label text, so a date error reads "自设内容：" whichever of d1
        // and d2 it is.
        if (names[i].startsWith(QLatin1Char('d')))
            binder_.date(b.edit, names[i], QStringLiteral("自设内容："));
        else
            binder_.text(b.edit, names[i]);
        b.edit->setMaxLength(50);
        // A label's objectName is its key in the settings, so the names must stay unique.
        renamable_ << b.label;
    }
    auto* lblMemo = new QLabel(QStringLiteral("备        注："));
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setTabChangesFocus(true);
    binder_.memo(memo, QStringLiteral("Memo"));
    renamable_ << lblMemo;
    grid->addWidget(lblMemo, 6, 0, Qt::AlignTop);
    grid->addWidget(memo, 6, 1, 1, 3);
    auto* hint = new QLabel(QStringLiteral("提示： 点击上面的标签能修改标签名称!"));
    hint->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addStretch();
    // Clicks on these labels reach eventFilter, which opens the rename prompt.
    for (QLabel* l : renamable_) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

void GoodsEditor::buildPicturePage(QWidget* page)
{
    imgPic_ = new QLabel;
    imgPic_->setObjectName(QStringLiteral("imgPic"));
    imgPic_->setAlignment(Qt::AlignCenter);
    imgPic_->setMinimumSize(200, 150);
    imgPic_->setToolTip(QStringLiteral("点击图片载入商品图片"));
    imgPic_->setCursor(Qt::PointingHandCursor);
    imgPic_->installEventFilter(this);
    auto* load = new QPushButton(QStringLiteral("载入图片"));
    load->setObjectName(QStringLiteral("bbLoadPic"));
    auto* remove = new QPushButton(QStringLiteral("清除图片"));
    remove->setObjectName(QStringLiteral("bbClearPic"));
    // With autoDefault off, Enter in the dialog does not press these buttons.
    for (QPushButton* b : {load, remove})
        b->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &GoodsEditor::loadPicture);
    connect(remove, &QPushButton::clicked, this, &GoodsEditor::removePicture);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(imgPic_, 1);
    layout->addLayout(buttons);
}

QTableWidget* GoodsEditor::buildLinesPage(QWidget* page, const QString& name)
{
    // A read-only table of nine columns, filled by loadLines.
    auto* grid = new QTableWidget(0, 9);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("往来单位名称"), QStringLiteral("日期"),
                                     QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                                     QStringLiteral("金额"), QStringLiteral("单据编号"), QStringLiteral("单据类型")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    const int widths[] = {40, 130, 85, 45, 70, 70, 80, 110, 80};
    for (int i = 0; i < 9; ++i)
        grid->setColumnWidth(i, widths[i]);
    auto* footer = new QLabel;
    footer->setObjectName(name + QStringLiteral("Sum"));
    // A double click passes only the row, and the bill is read from column 0 of that row.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid](int row) { openLineBill(grid, row); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    return grid;
}

bool GoodsEditor::isNew() const
{
    // A row counts as new while it is being inserted, and also after posting while its row state
    // is still Inserted.
    return dataSet() && (dataSet()->state() == RowSet::Insert || dataSet()->rowState(dataSet()->currentRow()) == RowSet::Inserted);
}

void GoodsEditor::loadFields()
{
    if (!dataSet() || dataSet()->isEmpty())
        return;
    binder_.load(*dataSet());
    // A new row with no code gets one at once.
    if (isNew() && dataSet()->text(QStringLiteral("UserCode")).isEmpty())
        regenerateCode();
    // A null IfUse marks a new row's first load. IfUse and UnitScale default to 1 and the boxes
    // are reloaded to show them; a later load finds IfUse set and skips this.
    if (isNew() && dataSet()->value(QStringLiteral("IfUse")).isNull()) {
        dataSet()->setValue(QStringLiteral("IfUse"), 1);
        dataSet()->setValue(QStringLiteral("UnitScale"), 1);
        binder_.load(*dataSet());
    }
    // Area holds an id, and the box shows its Name1 looked up through BaseInfoField.
    areaId_ = dataSet()->text(QStringLiteral("Area"));
    edtArea_->setText(areaId_.isEmpty() ? QString() : BaseInfoField(areaId_, QStringLiteral("Name1")));
    picture_ = dataSet()->value(QStringLiteral("Pic")).toByteArray();
    showPicture();
    // The cost method is fixed once the goods has moved through the ledger.
    const bool moved = !isNew() && GoodsHasStockMoves(dataSet()->value(QStringLiteral("ID")));
    cbxConstMode_->setEnabled(!moved);
    cbxConstMode_->setToolTip(moved ? QStringLiteral("商品已有库存记录，不能再更改出库顺序") : QString());
    // loadStock also clears stockEdited_, so edits to the stock grid that were not stored are
    // dropped on every load.
    loadStock();
    // A line tab that is already showing gets no currentChanged, so it is refilled here for the
    // new row.
    if (pages_->currentIndex() == 3)
        loadLines(gridIn_, false);
    else if (pages_->currentIndex() == 4)
        loadLines(gridOut_, true);
    inputError_.clear();
}

void GoodsEditor::storeFields()
{
    inputError_ = binder_.store(*dataSet());
    // The area and picture are written only when they differ, so an untouched row stays unchanged.
    if (dataSet()->text(QStringLiteral("Area")) != areaId_)
        dataSet()->setValue(QStringLiteral("Area"), areaId_);
    if (dataSet()->value(QStringLiteral("Pic")).toByteArray() != picture_)
        dataSet()->setValue(QStringLiteral("Pic"), picture_.isEmpty() ? QVariant() : QVariant(picture_));
    // The sums are written only after the stock grid was edited.
    if (stockEdited_) {
        // The opening stock decides the goods' quantity, value and (by average) its cost.
        QVector<GoodsStockLine> lines = stock_;
        // SumGoodsStock works on a copy, so whatever it does to its lines leaves stock_ as typed.
        const GoodsStockSum sum = SumGoodsStock(lines);
        dataSet()->setValue(QStringLiteral("SumNumber"), sum.number);
        dataSet()->setValue(QStringLiteral("SumTotal"), sum.total);
    }
}

BaseEdit::PostResult GoodsEditor::postRow()
{
    if (!inputError_.isEmpty()) {
        ShowMsgBox(inputError_, QStringLiteral("提示"));
        return PostResult::Refused;
    }
    // An unchanged browsed row with no stock edits skips SaveGoods, which avoids a write.
    if (dataSet()->state() == RowSet::Browse && dataSet()->rowState(dataSet()->currentRow()) == RowSet::Unchanged && !stockEdited_)
        return PostResult::Saved; // nothing typed: nothing to write
    // Stock goes to SaveGoods only before the books start, and then for a new row even when the
    // grid was not touched. A null pointer saves no stock.
    const bool writeStock = !started_ && (stockEdited_ || isNew());
    if (const Result r = SaveGoods(*dataSet(), writeStock ? &stock_ : nullptr); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"));
        // When a refusal mentions 编号, the focus goes to the code box.
        if (r.message().contains(QStringLiteral("编号")))
            edtCode_->setFocus();
        return PostResult::Refused;
    }
    // After a save every field is snapshotted into lastSaved_ for rowStarted.
    stockEdited_ = false;
    lastSaved_.clear();
    for (const QString& f : dataSet()->fieldNames())
        lastSaved_.insert(f, dataSet()->value(f));
    return PostResult::Saved;
}

void GoodsEditor::rowStarted()
{
    // The next goods starts as a copy of the one just saved, under the next free ID.
    const int id = GetMaxId(QStringLiteral("Goods")) + 1;
    // Every saved field is copied except ID, Number2 and those starting with "Sum" (that prefix is
    // matched case-sensitively). Before the first save in this dialog the snapshot is empty and
    // nothing is copied.
    for (auto it = lastSaved_.cbegin(); it != lastSaved_.cend(); ++it)
        if (it.key().compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0 && !it.key().startsWith(QStringLiteral("Sum")) &&
            it.key().compare(QStringLiteral("Number2"), Qt::CaseInsensitive) != 0)
            dataSet()->setValue(it.key(), it.value());
    // The next free ID is one above the maximum in Goods: with a maximum of 120 the row gets 121.
    dataSet()->setValue(QStringLiteral("ID"), id);
    // Before the books start, the cost price begins at 0, because the opening stock sets it.
    if (!started_)
        dataSet()->setValue(QStringLiteral("ConstPrice"), 0);
    // loadFields regenerates the code only when UserCode is empty, and a copied row carries the
    // old code, so modes 1 and 2 regenerate it here. Under any other mode the copied code stays.
    loadFields();
    if (autoCode_ == 1 || autoCode_ == 2)
        regenerateCode();
    edtName_->setFocus();
    edtName_->selectAll();
}

void GoodsEditor::regenerateCode()
{
    // The code is written to the box and to the row, so storeFields finds them equal and writes
    // nothing more.
    const QString code = GoodsCodeFor(dataSet()->value(QStringLiteral("ID")).toInt(), edtSort_->text(), autoCode_);
    edtCode_->setText(code);
    dataSet()->setValue(QStringLiteral("UserCode"), code);
}

void GoodsEditor::nameLeft()
{
    const QString name = edtName_->text();
    edtPinYin_->setText(PinYinInitials(name));
    // ShortName has no box and is written here only when it differs.
    if (dataSet() && dataSet()->text(QStringLiteral("ShortName")) != ShortNameOf(name))
        dataSet()->setValue(QStringLiteral("ShortName"), ShortNameOf(name));
}

void GoodsEditor::codeLeft()
{
    const QString code = edtCode_->text().trimmed();
    // The current row's ID is passed so that a row does not clash with itself. The message only
    // warns, and the typed code is kept.
    if (!code.isEmpty() && dataSet() && GoodsCodeTaken(code, dataSet()->value(QStringLiteral("ID")))) {
        ShowMsgBox(SysMsgText(15), QStringLiteral("提示"));
        edtCode_->setFocus();
    }
}

void GoodsEditor::secondUnitLeft()
{
    const QString unit = edtUnit_->text().trimmed();
    // The units are compared after trimming, and an empty base unit never clashes.
    if (!unit.isEmpty() && unit == edtUnit2_->text().trimmed()) {
        ShowMsgBox(QStringLiteral("辅助单位不能与基本单位相同"), QStringLiteral("提示"));
        edtUnit2_->clear();
        edtUnit2_->setFocus();
    }
}

void GoodsEditor::pickCategory()
{
    QString id, name;
    PickRecordOf(Lookup::GoodsCategory, QStringLiteral("Name1"), &id, &name);
    edtSort_->setText(name);
    // setText does not emit editingFinished, so the code is regenerated here directly.
    regenerateCode();
}

void GoodsEditor::pickUnit(QLineEdit* box)
{
    QString id, name;
    PickRecordOf(Lookup::Unit, QStringLiteral("Name1"), &id, &name);
    box->setText(name);
    // For the same reason, the unit check is called directly.
    if (box == edtUnit2_)
        secondUnitLeft();
}

void GoodsEditor::pickArea()
{
    QString name;
    // The picked id goes straight into areaId_, and storeFields copies it to Area. PickRecordOf
    // sets both outputs to empty strings when nothing is picked.
    PickRecordOf(Lookup::Area, QStringLiteral("Name1"), &areaId_, &name);
    edtArea_->setText(name);
}

void GoodsEditor::attachFile()
{
    FileChooser* chooser = CurrentFileChooser();
    // The Documents folder is created before the chooser opens, so the chooser can start in it.
    QDir(AppPath()).mkpath(QStringLiteral("Documents"));
    const QString chosen = chooser ? chooser->openFile(QStringLiteral("存放位置"), AppPath() + QStringLiteral("Documents"),
                                                       QStringLiteral("所有文件 (*)"))
                                   : QString();
    if (chosen.isEmpty())
        return;
    const ResultOf<QString> kept = AttachGoodsFile(chosen);
    if (!kept) {
        ShowMsgBox(kept.message(), QStringLiteral("提示"));
        return;
    }
    // The box shows the path returned by AttachGoodsFile, with the platform's separators.
    edtPlace_->setText(QDir::toNativeSeparators(kept.value()));
}

void GoodsEditor::loadPicture()
{
    FileChooser* chooser = CurrentFileChooser();
    const QString chosen = chooser ? chooser->openFile(QStringLiteral("产品图片"), QString(),
                                                       QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"))
                                   : QString();
    if (chosen.isEmpty())
        return;
    // Any format that Qt's image readers support loads here, and a null image means the file could
    // not be read.
    QImage image(chosen);
    if (image.isNull()) {
        ShowMsgBox(QStringLiteral("无法读取图片文件：%1").arg(chosen), QStringLiteral("提示"));
        return;
    }
    // Kept as PNG: lossless, and every build of the program reads it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture_ = bytes;
    showPicture();
}

void GoodsEditor::removePicture()
{
    picture_.clear();
    showPicture();
}

void GoodsEditor::showPicture()
{
    QPixmap pixmap;
    // loadFromData detects the format from the bytes. Bytes it cannot read show the placeholder
    // text.
    if (!picture_.isEmpty() && pixmap.loadFromData(picture_)) {
        // The picture is scaled to fit within 480×360 with its aspect ratio kept.
        imgPic_->setPixmap(pixmap.scaled(QSize(480, 360), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imgPic_->setText(QString());
    } else {
        imgPic_->setPixmap(QPixmap());
        imgPic_->setText(QStringLiteral("（无图片，点击载入）"));
    }
}

void GoodsEditor::costMethodChosen(int index)
{
    // The cost price can be typed only under the fixed-cost method; under any other method
    // showStockSum fills it.
    edtConstPrice_->setEnabled(index == CostFixed);
}

void GoodsEditor::loadStock()
{
    // loadingStock_ stays set while the cells are filled, so the cellChanged signals from setItem
    // are ignored.
    loadingStock_ = true;
    stock_ = LoadGoodsStock(dataSet()->value(QStringLiteral("ID")), started_);
    stockEdited_ = false;
    gridStock_->setRowCount(stock_.size());
    for (int r = 0; r < stock_.size(); ++r) {
        const GoodsStockLine& l = stock_[r];
        // A line with zero quantity and zero value shows blank cells rather than 0.
        const bool empty = l.number == 0 && l.total == 0;
        gridStock_->setItem(r, 0, cell(l.depot));
        // The price and quantity cells can be edited only before the books start.
        gridStock_->setItem(r, 1, cell(empty ? QString() : NumberText(l.price), !started_, Qt::AlignRight));
        gridStock_->setItem(r, 2, cell(empty ? QString() : NumberText(l.number), !started_, Qt::AlignRight));
    }
    // Until the books start the grid holds the opening stock; afterwards the ledger keeps it.
    gridStock_->setEditTriggers(started_ ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    loadingStock_ = false;
    costMethodChosen(cbxConstMode_->currentIndex());
    showStockSum();
}

void GoodsEditor::stockEdited(int row, int column)
{
    // Changes made during loading, rows outside stock_ and the depot column are ignored.
    if (loadingStock_ || row < 0 || row >= stock_.size() || column == 0)
        return;
    QTableWidgetItem* item = gridStock_->item(row, column);
    const QString text = item->text().trimmed();
    bool ok = true;
    // An empty cell counts as 0.
    const double v = text.isEmpty() ? 0 : text.toDouble(&ok);
    GoodsStockLine& l = stock_[row];
    if (!ok) {
        ShowMsgBox(QStringLiteral("请输入数字。"), QStringLiteral("提示"));
        // Restoring the old text fires cellChanged again, and the flag keeps that from being
        // handled as an edit.
        loadingStock_ = true;
        item->setText(NumberText(column == 1 ? l.price : l.number));
        loadingStock_ = false;
        return;
    }
    (column == 1 ? l.price : l.number) = v;
    stockEdited_ = true;
    showStockSum();
}

void GoodsEditor::showStockSum()
{
    QVector<GoodsStockLine> lines = stock_;
    const GoodsStockSum sum = SumGoodsStock(lines);
    // The quantity has trailing zeros removed, while the amount always shows two decimals.
    lblStockSum_->setText(QStringLiteral("合计：库存 %1    金额 %2").arg(NumberText(sum.number), money(sum.total)));
    // The average cost follows the opening stock as it is typed; a fixed cost is typed itself.
    if (stockEdited_ && cbxConstMode_->currentIndex() != CostFixed)
        edtConstPrice_->setText(NumberText(sum.price));
}

void GoodsEditor::loadLines(QTableWidget* grid, bool sales)
{
    // The lines are queried again on every call.
    const QVector<GoodsBillLine> lines = LoadGoodsBillLines(dataSet()->value(QStringLiteral("ID")), sales);
    grid->setRowCount(lines.size());
    double number = 0, total = 0;
    for (int r = 0; r < lines.size(); ++r) {
        const GoodsBillLine& l = lines[r];
        const QStringList texts = {QString::number(r + 1), l.partner, l.date, l.unit, NumberText(l.number),
                                   NumberText(l.price), money(l.total), l.billCode, l.billName};
        for (int c = 0; c < texts.size(); ++c)
            grid->setItem(r, c, cell(texts[c], false, c >= 4 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft));
        // Column 0 carries the bill type and the bill id for openLineBill.
        grid->item(r, 0)->setData(Qt::UserRole, int(l.billType));
        grid->item(r, 0)->setData(Qt::UserRole + 1, l.billId);
        number += l.number;
        total += l.total;
    }
    // The footer is found by the name given to it in buildLinesPage, the table's name followed by
    // "Sum".
    if (auto* footer = findChild<QLabel*>(grid->objectName() + QStringLiteral("Sum")))
        footer->setText(QStringLiteral("合计 %1 条    数量 %2    金额 %3").arg(lines.size()).arg(NumberText(number), money(total)));
}

void GoodsEditor::openLineBill(QTableWidget* grid, int row)
{
    // A row without an item in column 0 opens nothing.
    if (QTableWidgetItem* item = grid->item(row, 0))
        OpenCommand(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1));
}

void GoodsEditor::renameLabel(QLabel* label)
{
    QString text = label->text();
    // The prompt starts from the current text. A cancel or a blank answer leaves the label as it
    // was.
    if (!CurrentPrompter().inputText(QStringLiteral("自定义标签"), QStringLiteral("标签名称："), false, text) ||
        text.trimmed().isEmpty())
        return;
    label->setText(text.trimmed());
    // The name is stored under the label's objectName in kLabelNamesMode, where loadLabelNames
    // reads it back.
    WriteSysIni(label->objectName(), text.trimmed(), kLabelNamesMode);
}

void GoodsEditor::loadLabelNames()
{
    for (QLabel* l : renamable_) {
        // An empty stored value keeps the built-in text.
        const QString stored = ReadSysIni(l->objectName(), kLabelNamesMode);
        if (!stored.isEmpty())
            l->setText(stored);
    }
}

bool GoodsEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts as a click, on the picture or on a renamable label, and
    // either is consumed.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imgPic_) {
            loadPicture();
            return true;
        }
        if (auto* label = qobject_cast<QLabel*>(watched); label && renamable_.contains(label)) {
            renameLabel(label);
            return true;
        }
    }
    return BaseEdit::eventFilter(watched, event);
}

bool GoodsEditor::enterPressed(QWidget* from)
{
    // Enter in the stock grid ends the cell's edit there, as in any grid.
    if (from && (from == gridStock_ || gridStock_->isAncestorOf(from)))
        return false;
    // Enter anywhere else gets the base editor's handling.
    return BaseEdit::enterPressed(from);
}

bool ShowGoodsEditor()
{
    // With no goods rows, no editor is opened and false is returned.
    RowSet& goods = MasterDataSet(Lookup::Goods);
    if (goods.isEmpty())
        return false;
    GoodsEditor editor(&goods, QApplication::activeWindow());
    return editor.exec() == QDialog::Accepted;
}
