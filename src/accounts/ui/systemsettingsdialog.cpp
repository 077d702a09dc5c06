/*
 * Builds the three-page settings dialog and decides when each setting is written. Colours and the
 * border style are written as soon as they are chosen. The company fields and the option list wait
 * for save, which writes the company first, then the options only if a tick changed, and accepts
 * only when both succeed. Colour picking goes through a replaceable chooser, so it can be driven
 * without the colour dialog.
 */
#include "accounts/ui/systemsettingsdialog.h"
#include "accounts/systemsettings.h"
#include "accounts/ui/billdefaultspanel.h"
#include "accounts/ui/companyfields.h"
#include "accounts/ui/numberingpanel.h"
#include "app/colortext.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
SystemSettingsDialog::ColorChooser& colorChooser()
{
    // Created on first use with the Qt colour dialog and kept for the whole process;
    // setColorChooser replaces it for every later dialog. An invalid colour from the dialog means
    // cancelled and becomes nullopt.
    static SystemSettingsDialog::ColorChooser chooser = [](quint32 current) -> std::optional<quint32> {
        const QColor c = QColorDialog::getColor(QColor::fromRgba(current), nullptr, QStringLiteral("颜色"));
        if (!c.isValid())
            return std::nullopt;
        return c.rgba();
    };
    return chooser;
}

// Index i here matches colors_[i] and the label in otherPage: 0 window, 1 grid title, 2 border.
constexpr StyleColor kColors[3] = {StyleColor::Form, StyleColor::GridTitle, StyleColor::Border};
}

void SystemSettingsDialog::setColorChooser(ColorChooser chooser)
{
    colorChooser() = std::move(chooser);
}

SystemSettingsDialog::SystemSettingsDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    pages_ = new QTabWidget(this);
    // Created without a parent; adding it to the page layout reparents it.
    company_ = new CompanyFields;
    company_->load(ReadCompanyDetails());
    auto* companyPage = new QWidget;
    auto* companyLay = new QVBoxLayout(companyPage);
    companyLay->addWidget(company_);
    companyLay->addStretch();
    pages_->addTab(companyPage, QStringLiteral("账套信息"));
    pages_->addTab(generalPage(), QStringLiteral("常规设置"));
    pages_->addTab(otherPage(), QStringLiteral("其它设置"));
    pages_->setCurrentIndex(0);
    ok_ = new ColorBitBtn(QStringLiteral("确 定(&Y)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&Q)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_);
    lay->addLayout(buttons);
    resize(640, 480);
    connect(ok_, &QPushButton::clicked, this, &SystemSettingsDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* SystemSettingsDialog::generalPage()
{
    auto* page = new QWidget;
    auto* optionsBox = new QGroupBox(QStringLiteral("系统选项"), page);
    options_ = new QListWidget(optionsBox);
    options_->setObjectName(QStringLiteral("lstOptions"));
    for (const SystemOption& o : ReadSystemOptions()) {
        auto* item = new QListWidgetItem(o.memo, options_);
        // Each item keeps its option key, which save writes back together with the tick.
        item->setData(Qt::UserRole, o.key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // "-1" is how the program writes "on": shown ticked, never as undecided.
        item->setCheckState(o.on() ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the items are filled, so setting the initial ticks does not count as a
    // change.
    connect(options_, &QListWidget::itemChanged, this, [this] { optionsChanged_ = true; });
    auto* optionsLay = new QVBoxLayout(optionsBox);
    optionsLay->addWidget(options_);
    defaults_ = new BillDefaultsPanel(false, page);
    auto* lay = new QHBoxLayout(page);
    lay->addWidget(optionsBox, 1);
    lay->addWidget(defaults_, 1);
    return page;
}

QWidget* SystemSettingsDialog::otherPage()
{
    auto* page = new QWidget;
    numbering_ = new NumberingPanel(true, page);
    auto* styleBox = new QGroupBox(QStringLiteral("外观风格设置"), page);
    auto* form = new QFormLayout(styleBox);
    const char* labels[3] = {"窗口背景颜色：", "网格标题颜色：", "文本框边框颜色："};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget(styleBox);
        auto* rowLay = new QHBoxLayout(row);
        rowLay->setContentsMargins(0, 0, 0, 0);
        rowLay->setSpacing(0);
        // Read-only, so a colour changes only through chooseColor; the event filter opens the
        // chooser on a double-click.
        colors_[i] = new QLineEdit(ReadStyleColor(kColors[i]), row);
        colors_[i]->setReadOnly(true);
        colors_[i]->installEventFilter(this);
        auto* button = new QToolButton(row);
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        // The index is captured by value, so each button opens its own row.
        connect(button, &QToolButton::clicked, this, [this, i] { chooseColor(i); });
        rowLay->addWidget(colors_[i]);
        rowLay->addWidget(button);
        form->addRow(QString::fromUtf8(labels[i]), row);
    }
    borderStyle_ = new QComboBox(styleBox);
    borderStyle_->addItems({QStringLiteral("立体"), QStringLiteral("平面")});
    borderStyle_->setCurrentIndex(ReadBorderStyle());
    // Written at once on a user choice; a failed write warns, but the box keeps the new choice.
    connect(borderStyle_, &QComboBox::activated, this, [](int index) {
        if (const Result r = WriteBorderStyle(index); !r)
            ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
    });
    form->addRow(QStringLiteral("文本框边框样式："), borderStyle_);
    auto* lay = new QHBoxLayout(page);
    lay->addWidget(numbering_, 3);
    lay->addWidget(styleBox, 2);
    return page;
}

void SystemSettingsDialog::chooseColor(int which)
{
    quint32 current = kStandardFormColor;
    // current starts as kStandardFormColor, and ColorFromText may replace it with the colour the
    // field shows; the chooser starts from that value.
    ColorFromText(colors_[which]->text(), &current);
    const std::optional<quint32> chosen = colorChooser()(current);
    if (!chosen)
        return;
    // The field is updated only after the stored value is written, so a failed write leaves it
    // showing the old colour.
    if (const Result r = WriteStyleColor(kColors[which], *chosen); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    colors_[which]->setText(ColorToText(*chosen));
}

bool SystemSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click in a colour field is consumed; other events go on to BaseForm.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 3; ++i)
            if (watched == colors_[i]) {
                chooseColor(i);
                return true;
            }
    return BaseForm::eventFilter(watched, event);
}

void SystemSettingsDialog::save()
{
    // A company failure stops here, before the options are saved, and the dialog stays open.
    if (const Result r = company_->saveIfModified(); !r) {
        ShowSysMsg(12, r.message());
        return;
    }
    if (optionsChanged_) {
        QVector<SystemOption> values;
        for (int i = 0; i < options_->count(); ++i) {
            const QListWidgetItem* item = options_->item(i);
            // A ticked item is written as "1" and an unticked one as "0", together with the item
            // text.
            values.append({item->data(Qt::UserRole).toString(),
                           item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"), item->text()});
        }
        // On failure the company details are already written, the flag stays set and the dialog
        // stays open, so pressing 确 定 again retries the options.
        if (const Result r = SaveSystemOptions(values); !r) {
            ShowSysMsg(12, r.message());
            return;
        }
        optionsChanged_ = false;
    }
    accept();
}
