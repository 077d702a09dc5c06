/*
 * Runs the report design window: a scrolling ReportDesignCanvas over the window's layout_, and a
 * property dock for the selected view, its band and the page. Canvas signals refill the dock
 * through showSelection. Edits in the dock are written back through applyView, applyBand and
 * applyPage, each of which relays out the canvas and marks the layout modified. filling_ is set
 * while showSelection writes the controls, so their change signals don't write half-filled values
 * back. Saving first stores the canvas band tops, and closing with unsaved changes asks whether to
 * save.
 */
#include "printing/ui/reportdesigner.h"
#include "app/listchoice.h"
#include "app/prompter.h"
#include "printing/reportfile.h"
#include "printing/ui/reportdesigncanvas.h"
#include "printing/ui/reportpreview.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A preset paper size in millimetres, width then height.
struct Paper {
    const char* name;
    double width;
    double height;
};
// The order matches the paper combo box, whose next entry after these is the custom one.
const Paper kPapers[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"A3", 297, 420},
                         {"Letter", 215.9, 279.4}, {"241×280 连续纸", 241, 280}, {"241×140 二等分", 241, 140}};

// Keyboard tracking is off, so valueChanged fires when typing is committed rather than for each
// digit, and the matching apply runs once per entry.
QDoubleSpinBox* spin(QWidget* parent, const QString& name, double lo, double hi, int decimals = 0)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setDecimals(decimals);
    s->setKeyboardTracking(false);
    return s;
}
}

ReportDesigner::ReportDesigner(const ReportLayout& layout, const ReportData& data, const QString& reportName,
                                       QWidget* parent)
    : QMainWindow(parent), layout_(layout), data_(data), reportName_(reportName)
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    // The window is deleted when it closes, so it needs no owner to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The standard bands are ensured before the canvas lays the bands out for the first time.
    layout_.ensureStandardBands();
    setWindowTitle(QStringLiteral("报表设计 - ") + reportName);
    resize(1200, 800);

    QToolBar* bar = addToolBar(QStringLiteral("设计"));
    bar->setObjectName(QStringLiteral("tbDesign"));
    QAction* a = bar->addAction(QStringLiteral("保存"), this, &ReportDesigner::save);
    a->setObjectName(QStringLiteral("actSave"));
    a->setShortcut(QKeySequence::Save);
    bar->addSeparator();
    a = bar->addAction(QStringLiteral("添加文本"), this, &ReportDesigner::addTextView);
    a->setObjectName(QStringLiteral("actAddText"));
    a = bar->addAction(QStringLiteral("添加字段"), this, &ReportDesigner::addFieldView);
    a->setObjectName(QStringLiteral("actAddField"));
    a = bar->addAction(QStringLiteral("删除"), this, &ReportDesigner::deleteView);
    a->setObjectName(QStringLiteral("actDelete"));
    bar->addSeparator();
    a = bar->addAction(QStringLiteral("预览"), this, &ReportDesigner::preview);
    a->setObjectName(QStringLiteral("actPreview"));
    bar->addAction(QStringLiteral("关闭"), this, &QWidget::close);

    // The canvas gets the address of layout_, so edits made on the canvas and in the dock change
    // the same layout.
    canvas_ = new ReportDesignCanvas(&layout_, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvas_);
    scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll);
    buildPanel();

    connect(canvas_, &ReportDesignCanvas::selectionChanged, this, &ReportDesigner::showSelection);
    // Double-clicking a view moves focus to the text field with its text selected, ready to be
    // typed over.
    connect(canvas_, &ReportDesignCanvas::editTextRequested, this, [this] {
        edtText_->setFocus();
        edtText_->selectAll();
    });
    // Canvas edits mark the window modified and refresh the dock's geometry fields.
    connect(canvas_, &ReportDesignCanvas::changed, this, [this] {
        setModified(true);
        showSelection();
    });
    showSelection();
}

void ReportDesigner::buildPanel()
{
    auto* panel = new QWidget(this);
    auto* box = new QVBoxLayout(panel);

    viewBox_ = new QGroupBox(QStringLiteral("对象"), panel);
    auto* vf = new QFormLayout(viewBox_);
    edtName_ = new QLineEdit(viewBox_);
    edtName_->setObjectName(QStringLiteral("edtName"));
    vf->addRow(QStringLiteral("名称"), edtName_);
    edtText_ = new QLineEdit(viewBox_);
    edtText_->setObjectName(QStringLiteral("edtText"));
    vf->addRow(QStringLiteral("文本"), edtText_);
    auto* geo = new QGridLayout;
    // Left may be negative so a view can sit in the left margin. Width and height start at 4, the
    // same minimum the canvas enforces.
    edtLeft_ = spin(viewBox_, QStringLiteral("edtLeft"), -1000, 5000);
    edtTop_ = spin(viewBox_, QStringLiteral("edtTop"), 0, 5000);
    edtWidth_ = spin(viewBox_, QStringLiteral("edtWidth"), 4, 5000);
    edtHeight_ = spin(viewBox_, QStringLiteral("edtHeight"), 4, 5000);
    geo->addWidget(new QLabel(QStringLiteral("左")), 0, 0);
    geo->addWidget(edtLeft_, 0, 1);
    geo->addWidget(new QLabel(QStringLiteral("上")), 0, 2);
    geo->addWidget(edtTop_, 0, 3);
    geo->addWidget(new QLabel(QStringLiteral("宽")), 1, 0);
    geo->addWidget(edtWidth_, 1, 1);
    geo->addWidget(new QLabel(QStringLiteral("高")), 1, 2);
    geo->addWidget(edtHeight_, 1, 3);
    vf->addRow(QStringLiteral("位置"), geo);
    cbxFont_ = new QFontComboBox(viewBox_);
    cbxFont_->setObjectName(QStringLiteral("cbxFont"));
    cbxFont_->setEditable(true);
    vf->addRow(QStringLiteral("字体"), cbxFont_);
    auto* style = new QHBoxLayout;
    edtFontSize_ = spin(viewBox_, QStringLiteral("edtFontSize"), 4, 200, 1);
    chkBold_ = new QCheckBox(QStringLiteral("粗"), viewBox_);
    chkBold_->setObjectName(QStringLiteral("chkBold"));
    chkItalic_ = new QCheckBox(QStringLiteral("斜"), viewBox_);
    chkItalic_->setObjectName(QStringLiteral("chkItalic"));
    chkUnderline_ = new QCheckBox(QStringLiteral("下划线"), viewBox_);
    chkUnderline_->setObjectName(QStringLiteral("chkUnderline"));
    style->addWidget(edtFontSize_);
    style->addWidget(chkBold_);
    style->addWidget(chkItalic_);
    style->addWidget(chkUnderline_);
    vf->addRow(QStringLiteral("字号"), style);
    auto* frame = new QHBoxLayout;
    const char* sides[] = {"左", "上", "右", "下"};
    const char* names[] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    for (int i = 0; i < 4; ++i) {
        chkFrame_[i] = new QCheckBox(QString::fromUtf8(sides[i]), viewBox_);
        chkFrame_[i]->setObjectName(QLatin1String(names[i]));
        frame->addWidget(chkFrame_[i]);
    }
    edtFrameWidth_ = spin(viewBox_, QStringLiteral("edtFrameWidth"), 0.5, 10, 1);
    frame->addWidget(edtFrameWidth_);
    vf->addRow(QStringLiteral("边框"), frame);
    cbxAlign_ = new QComboBox(viewBox_);
    cbxAlign_->setObjectName(QStringLiteral("cbxAlign"));
    cbxAlign_->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    cbxVAlign_ = new QComboBox(viewBox_);
    cbxVAlign_->setObjectName(QStringLiteral("cbxVAlign"));
    cbxVAlign_->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    auto* align = new QHBoxLayout;
    align->addWidget(cbxAlign_);
    align->addWidget(cbxVAlign_);
    vf->addRow(QStringLiteral("对齐"), align);
    chkWrap_ = new QCheckBox(QStringLiteral("自动换行"), viewBox_);
    chkWrap_->setObjectName(QStringLiteral("chkWrap"));
    vf->addRow(QString(), chkWrap_);
    edtFill_ = new QLineEdit(viewBox_);
    edtFill_->setObjectName(QStringLiteral("edtFill"));
    edtFill_->setPlaceholderText(QStringLiteral("无，或 #rrggbb"));
    vf->addRow(QStringLiteral("底色"), edtFill_);
    edtFontColor_ = new QLineEdit(viewBox_);
    edtFontColor_->setObjectName(QStringLiteral("edtFontColor"));
    edtFontColor_->setPlaceholderText(QStringLiteral("#rrggbb"));
    vf->addRow(QStringLiteral("文字颜色"), edtFontColor_);
    edtFormat_ = new QLineEdit(viewBox_);
    edtFormat_->setObjectName(QStringLiteral("edtFormat"));
    edtFormat_->setPlaceholderText(QStringLiteral("如 0.00"));
    vf->addRow(QStringLiteral("数字格式"), edtFormat_);
    box->addWidget(viewBox_);

    bandBox_ = new QGroupBox(QStringLiteral("区域"), panel);
    auto* bf = new QFormLayout(bandBox_);
    // A height of 0 is allowed; such a band takes no space when paginated.
    edtBandHeight_ = spin(bandBox_, QStringLiteral("edtBandHeight"), 0, 3000);
    bf->addRow(QStringLiteral("高度"), edtBandHeight_);
    edtDataset_ = new QLineEdit(bandBox_);
    edtDataset_->setObjectName(QStringLiteral("edtDataset"));
    bf->addRow(QStringLiteral("数据集"), edtDataset_);
    box->addWidget(bandBox_);

    auto* pageBox = new QGroupBox(QStringLiteral("页面"), panel);
    auto* pf = new QFormLayout(pageBox);
    cbxPaper_ = new QComboBox(pageBox);
    cbxPaper_->setObjectName(QStringLiteral("cbxPaper"));
    for (const Paper& p : kPapers)
        cbxPaper_->addItem(QString::fromUtf8(p.name));
    cbxPaper_->addItem(QStringLiteral("自定义"));
    pf->addRow(QStringLiteral("纸张"), cbxPaper_);
    auto* size = new QHBoxLayout;
    edtPaperWidth_ = spin(pageBox, QStringLiteral("edtPaperWidth"), 20, 2000, 1);
    edtPaperHeight_ = spin(pageBox, QStringLiteral("edtPaperHeight"), 20, 2000, 1);
    size->addWidget(edtPaperWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(edtPaperHeight_);
    size->addWidget(new QLabel(QStringLiteral("毫米")));
    pf->addRow(QStringLiteral("尺寸"), size);
    chkLandscape_ = new QCheckBox(QStringLiteral("横向"), pageBox);
    chkLandscape_->setObjectName(QStringLiteral("chkLandscape"));
    pf->addRow(QStringLiteral("方向"), chkLandscape_);
    auto* margins = new QGridLayout;
    const char* marginNames[] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        edtMargin_[i] = spin(pageBox, QStringLiteral("edtMargin%1").arg(i), 0, 200, 1);
        margins->addWidget(new QLabel(QString::fromUtf8(marginNames[i])), i / 2, (i % 2) * 2);
        margins->addWidget(edtMargin_[i], i / 2, (i % 2) * 2 + 1);
    }
    pf->addRow(QStringLiteral("边距(毫米)"), margins);
    chkFitWidth_ = new QCheckBox(QStringLiteral("超宽时缩小到页宽"), pageBox);
    chkFitWidth_->setObjectName(QStringLiteral("chkFitWidth"));
    pf->addRow(QString(), chkFitWidth_);
    box->addWidget(pageBox);
    box->addStretch();

    auto* dock = new QDockWidget(QStringLiteral("属性"), this);
    dock->setObjectName(QStringLiteral("dockProperties"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    dock->setWidget(panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    // Each control's change runs the matching apply, unless showSelection is filling the controls.
    auto view = [this] {
        if (!filling_)
            applyView();
    };
    connect(edtName_, &QLineEdit::editingFinished, this, view);
    // textEdited fires only for typing, on every key, so the canvas shows the text as it is typed.
    // setText calls from showSelection don't trigger it.
    connect(edtText_, &QLineEdit::textEdited, this, view);
    connect(edtFill_, &QLineEdit::editingFinished, this, view);
    connect(edtFontColor_, &QLineEdit::editingFinished, this, view);
    connect(edtFormat_, &QLineEdit::editingFinished, this, view);
    for (QDoubleSpinBox* s : {edtLeft_, edtTop_, edtWidth_, edtHeight_, edtFontSize_, edtFrameWidth_})
        connect(s, &QDoubleSpinBox::valueChanged, this, view);
    for (QCheckBox* c : {chkBold_, chkItalic_, chkUnderline_, chkWrap_, chkFrame_[0], chkFrame_[1], chkFrame_[2], chkFrame_[3]})
        connect(c, &QCheckBox::toggled, this, view);
    connect(cbxFont_, &QFontComboBox::currentTextChanged, this, view);
    connect(cbxAlign_, &QComboBox::currentIndexChanged, this, view);
    connect(cbxVAlign_, &QComboBox::currentIndexChanged, this, view);
    auto band = [this] {
        if (!filling_)
            applyBand();
    };
    connect(edtBandHeight_, &QDoubleSpinBox::valueChanged, this, band);
    connect(edtDataset_, &QLineEdit::editingFinished, this, band);
    auto page = [this] {
        if (!filling_)
            applyPage();
    };
    // Choosing a preset copies its size into the size boxes with their signals blocked, then
    // applies the page once. The custom entry is past the presets and changes nothing until the
    // size boxes are edited.
    connect(cbxPaper_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || i < 0 || i >= int(std::size(kPapers)))
            return;
        const QSignalBlocker b1(edtPaperWidth_), b2(edtPaperHeight_);
        edtPaperWidth_->setValue(kPapers[i].width);
        edtPaperHeight_->setValue(kPapers[i].height);
        applyPage();
    });
    for (QDoubleSpinBox* s : {edtPaperWidth_, edtPaperHeight_, edtMargin_[0], edtMargin_[1], edtMargin_[2], edtMargin_[3]})
        connect(s, &QDoubleSpinBox::valueChanged, this, page);
    connect(chkLandscape_, &QCheckBox::toggled, this, page);
    connect(chkFitWidth_, &QCheckBox::toggled, this, page);
}

// With no view selected, a default ReportView supplies the values and the view group is disabled.
// The band group depends only on the selected band, and the page group is always filled.
void ReportDesigner::showSelection()
{
    filling_ = true;
    const ReportView* v = canvas_->selectedViewPtr();
    viewBox_->setEnabled(v != nullptr);
    const ReportView blank;
    const ReportView& s = v ? *v : blank;
    edtName_->setText(v ? s.name : QString());
    // setText would move the cursor and clear the field's undo history, so the text is only reset
    // when it differs or when no view is selected.
    if (edtText_->text() != s.text || !v)
        edtText_->setText(v ? s.text : QString());
    edtLeft_->setValue(s.left);
    edtTop_->setValue(s.top);
    edtWidth_->setValue(s.width);
    edtHeight_->setValue(s.height);
    cbxFont_->setCurrentText(s.font.family);
    edtFontSize_->setValue(s.font.size);
    chkBold_->setChecked(s.font.bold);
    chkItalic_->setChecked(s.font.italic);
    chkUnderline_->setChecked(s.font.underline);
    const bool sides[] = {s.frame.left, s.frame.top, s.frame.right, s.frame.bottom};
    for (int i = 0; i < 4; ++i)
        chkFrame_[i]->setChecked(sides[i]);
    edtFrameWidth_->setValue(s.frame.width);
    cbxAlign_->setCurrentIndex(int(s.align));
    cbxVAlign_->setCurrentIndex(int(s.valign));
    chkWrap_->setChecked(s.wordWrap);
    // A fill whose high byte is zero shows as an empty field.
    edtFill_->setText((s.fill >> 24) ? ReportColorToText(s.fill) : QString());
    edtFontColor_->setText(ReportColorToText(s.font.color));
    edtFormat_->setText(s.format);

    const int band = canvas_->selectedBand();
    bandBox_->setEnabled(band >= 0);
    bandBox_->setTitle(band >= 0 ? QStringLiteral("区域：") + BandKindCaption(layout_.bands[band].kind)
                                 : QStringLiteral("区域"));
    edtBandHeight_->setValue(band >= 0 ? layout_.bands[band].height : 0);
    edtDataset_->setText(band >= 0 ? layout_.bands[band].dataset : QString());
    // Only master data bands take a dataset.
    edtDataset_->setEnabled(band >= 0 && layout_.bands[band].kind == ReportBandKind::MasterData);

    const ReportPage& p = layout_.page;
    // The index past the presets selects the custom entry. A preset matches when both sizes are
    // within 0.5 mm, and a later match overrides an earlier one.
    int paper = int(std::size(kPapers));
    for (int i = 0; i < int(std::size(kPapers)); ++i)
        if (qAbs(kPapers[i].width - p.widthMm) < 0.5 && qAbs(kPapers[i].height - p.heightMm) < 0.5)
            paper = i;
    cbxPaper_->setCurrentIndex(paper);
    edtPaperWidth_->setValue(p.widthMm);
    edtPaperHeight_->setValue(p.heightMm);
    chkLandscape_->setChecked(p.landscape);
    const double margins[] = {p.marginLeftMm, p.marginTopMm, p.marginRightMm, p.marginBottomMm};
    for (int i = 0; i < 4; ++i)
        edtMargin_[i]->setValue(margins[i]);
    chkFitWidth_->setChecked(p.fitToWidth);
    filling_ = false;
}

// Writes every control back to the selected view, then stretches its band to the view's bottom and
// relays out the canvas.
void ReportDesigner::applyView()
{
    ReportView* v = canvas_->selectedViewPtr();
    if (!v)
        return;
    const QString name = edtName_->text().trimmed();
    // The new name is taken only when it isn't empty, differs from the old one and findView finds
    // no view with it; otherwise the old name stays.
    if (!name.isEmpty() && name != v->name && !layout_.findView(name))
        v->name = name;
    v->text = edtText_->text();
    v->left = edtLeft_->value();
    v->top = edtTop_->value();
    v->width = edtWidth_->value();
    v->height = edtHeight_->value();
    v->font.family = cbxFont_->currentText();
    v->font.size = edtFontSize_->value();
    v->font.bold = chkBold_->isChecked();
    v->font.italic = chkItalic_->isChecked();
    v->font.underline = chkUnderline_->isChecked();
    v->frame.left = chkFrame_[0]->isChecked();
    v->frame.top = chkFrame_[1]->isChecked();
    v->frame.right = chkFrame_[2]->isChecked();
    v->frame.bottom = chkFrame_[3]->isChecked();
    v->frame.width = edtFrameWidth_->value();
    v->align = ReportAlign(cbxAlign_->currentIndex());
    v->valign = ReportVAlign(cbxVAlign_->currentIndex());
    v->wordWrap = chkWrap_->isChecked();
    quint32 fill = 0;
    // The fill changes only when the text parses; otherwise the previous fill is kept.
    if (ReportColorFromText(edtFill_->text().trimmed(), &fill))
        v->fill = fill;
    quint32 color = 0;
    // A font colour is taken only if it parses and its high byte is non-zero; otherwise the old
    // colour stays.
    if (ReportColorFromText(edtFontColor_->text().trimmed(), &color) && (color >> 24) != 0)
        v->font.color = color;
    v->format = edtFormat_->text().trimmed();
    // The band's stretchTo gets the view's bottom, as the canvas does after a drag.
    layout_.bands[canvas_->selectedBand()].stretchTo(v->bottom());
    canvas_->relayout();
    setModified(true);
}

// Writes the height, and the dataset only for a master data band, then relays out the canvas,
// since the bands below move.
void ReportDesigner::applyBand()
{
    const int band = canvas_->selectedBand();
    if (band < 0)
        return;
    layout_.bands[band].height = edtBandHeight_->value();
    if (layout_.bands[band].kind == ReportBandKind::MasterData)
        layout_.bands[band].dataset = edtDataset_->text().trimmed();
    canvas_->relayout();
    setModified(true);
}

void ReportDesigner::applyPage()
{
    ReportPage& p = layout_.page;
    const int paper = cbxPaper_->currentIndex();
    // The paper name is the preset's name, or Custom for the entry after the presets.
    p.paper = paper >= 0 && paper < int(std::size(kPapers)) ? QString::fromUtf8(kPapers[paper].name)
                                                               : QStringLiteral("Custom");
    p.widthMm = edtPaperWidth_->value();
    p.heightMm = edtPaperHeight_->value();
    p.landscape = chkLandscape_->isChecked();
    double* margins[] = {&p.marginLeftMm, &p.marginTopMm, &p.marginRightMm, &p.marginBottomMm};
    for (int i = 0; i < 4; ++i)
        *margins[i] = edtMargin_[i]->value();
    p.fitToWidth = chkFitWidth_->isChecked();
    canvas_->relayout();
    setModified(true);
}

// A trailing asterisk in the title marks unsaved changes.
void ReportDesigner::setModified(bool on)
{
    modified_ = on;
    setWindowTitle(QStringLiteral("报表设计 - ") + reportName_ + (on ? QStringLiteral(" *") : QString()));
}

// Picks where new views go: the selected band, else the first master data band, else band 0, or -1
// when there are no bands.
int ReportDesigner::targetBand() const
{
    if (canvas_->selectedBand() >= 0)
        return canvas_->selectedBand();
    for (int i = 0; i < layout_.bands.size(); ++i)
        if (layout_.bands[i].kind == ReportBandKind::MasterData)
            return i;
    return layout_.bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::addTextView()
{
    const int band = targetBand();
    if (band < 0)
        return;
    placeNewView(band, QStringLiteral("Memo"), QStringLiteral("文本"));
}

void ReportDesigner::addFieldView()
{
    const int band = targetBand();
    if (band < 0)
        return;
    // Fields of the band's dataset, or of the detail band's when this band has none.
    QString dataset = layout_.bands[band].dataset;
    if (dataset.isEmpty())
        if (const ReportBand* detail = layout_.firstBandOfKind(ReportBandKind::MasterData))
            dataset = detail->dataset;
    // Captions and texts are filled in step, so the index the user picks selects the matching
    // text.
    QStringList texts;
    QStringList captions;
    if (const ReportDataset* ds = data_.dataset(dataset))
        for (const QString& f : ds->fields) {
            captions.append(f);
            texts.append(QStringLiteral("[%1.\"%2\"]").arg(dataset, f));
        }
    // Layout variables come first, then data variables not already listed; blank names are
    // skipped.
    QStringList variables = layout_.variables.keys();
    for (const QString& v : data_.variables.keys())
        if (!variables.contains(v))
            variables.append(v);
    for (const QString& v : variables)
        if (!v.trimmed().isEmpty()) {
            captions.append(QStringLiteral("变量 ") + v);
            texts.append(QLatin1Char('[') + v + QLatin1Char(']'));
        }
    captions << QStringLiteral("页码") << QStringLiteral("总页数") << QStringLiteral("日期");
    texts << QStringLiteral("[PAGE#]") << QStringLiteral("[TOTALPAGES]") << QStringLiteral("[DATE]");
    // The captions are passed as one newline-separated string.
    const int choice = ShowListChoice(QStringLiteral("选择字段"), captions.join(QLatin1Char('\n')));
    // An index outside the list, such as a negative one, adds nothing.
    if (choice < 0 || choice >= texts.size())
        return;
    placeNewView(band, QStringLiteral("Field"), texts[choice]);
}

// A new view at the band's left, selected, the band grown to hold it.
void ReportDesigner::placeNewView(int band, const QString& namePrefix, const QString& text)
{
    ReportView v;
    v.name = layout_.uniqueViewName(namePrefix);
    v.text = text;
    // The view is 100 by 20 px at left 20; its top keeps ReportView's default.
    v.left = 20;
    v.width = 100;
    v.height = 20;
    layout_.bands[band].views.append(v);
    layout_.bands[band].stretchTo(v.bottom());
    // The canvas is relaid out before the select call, so tops_ reflects the stretched band when
    // the new view is selected and drawn.
    canvas_->relayout();
    canvas_->select(band, layout_.bands[band].views.size() - 1);
    setModified(true);
}

void ReportDesigner::deleteView()
{
    if (!canvas_->selectedViewPtr())
        return;
    layout_.bands[canvas_->selectedBand()].views.removeAt(canvas_->selectedView());
    // The band stays selected with no view, and relayout then redraws without the removed view.
    canvas_->select(canvas_->selectedBand(), -1);
    canvas_->relayout();
    setModified(true);
}

bool ReportDesigner::save()
{
    // The band tops are stored first, so the file keeps the band order shown on the canvas.
    canvas_->storeBandTops();
    layout_.name = reportName_;
    QString error;
    // When the report folder can't be created, the user is told its path and nothing is written.
    if (!EnsureReportFolder()) {
        ShowMsgBox(QStringLiteral("不能新建目录,请手工新建这目录。\r") + ReportFolder(), QStringLiteral("提示"),
                   MB_ICONERROR);
        return false;
    }
    if (!SaveReportLayout(ReportFilePath(reportName_), layout_, &error)) {
        ShowMsgBox(QStringLiteral("报表格式保存失败：") + error, QStringLiteral("提示"), MB_ICONERROR);
        return false;
    }
    // Only a successful save clears the modified mark; the result lets closeEvent keep the window
    // open when saving fails.
    setModified(false);
    return true;
}

void ReportDesigner::preview()
{
    // Band tops are stored first, so the preview gets the band positions currently shown.
    canvas_->storeBandTops();
    // No parent is given, so the preview is a separate top-level window built from the current
    // layout and data.
    auto* w = new ReportPreview(layout_, data_);
    w->show();
}

void ReportDesigner::closeEvent(QCloseEvent* e)
{
    if (modified_) {
        const int answer = ShowMsgBox(QStringLiteral("报表格式已修改，是否保存？"), QStringLiteral("提示"),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes saves, and No closes without saving. Cancel, or a save that fails, keeps the window
        // open.
        if (answer == IDCANCEL || (answer == IDYES && !save())) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

void ReportDesigner::keyPressEvent(QKeyEvent* e)
{
    // Escape closes through closeEvent, so unsaved changes still bring up the prompt.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) { // Enter goes to the next field
        focusNextChild();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
