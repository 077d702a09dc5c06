/*
 * Lets the user pick an import source and turns the choice into an ImportSource. The kind combo is
 * filled from kKinds in array order, so its current index doubles as an index into that table for
 * both kind() and fileKind(). Picking a kind runs typeChosen(), which sets the file button, the
 * password field and the note. accept() checks the entry. It then completes the source: a server
 * prompt for SQL Server, OdbcImportSource for ODBC, or the entered path for file kinds.
 * ChooseImportSource runs the dialog modally and hands back that source.
 */
#include "dataimport/ui/sourceselectdialog.h"
#include "app/apppath.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "dataimport/sqlsource.h"
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One combo item per entry; the combo position and the array position must stay equal, so entries
// are never skipped when filling the combo.
struct KindEntry {
    ImportSource::Kind kind;
    const char* text;
    const char* filter; // file kinds: the file dialog's filter of the kind, listed first
};
// Entries with a null filter (SQL Server, ODBC) are not files: they get no "..." button and no
// double-click chooser. One filter string may hold several filters joined by ";;", as the
// account-set entry does.
const KindEntry kKinds[] = {
    {ImportSource::Excel, "Excel文件", "Excel文件 (*.xlsx *.xls)"},
    {ImportSource::Csv, "CSV文件", "CSV文件 (*.csv *.txt)"},
    {ImportSource::Access, "Access数据库", "Access文件 (*.mdb *.accdb)"},
    {ImportSource::AccountSet, "单机版账套文件", "账套文件 (*.DAT);;备份文件 (*.RBAK)"},
    {ImportSource::SqlServer, "SQL SERVER", nullptr},
    {ImportSource::Odbc, "ODBC数据源", nullptr},
};
}

SourceSelectDialog::SourceSelectDialog(QWidget* parent) : BaseForm(parent)
{
    setObjectName(QStringLiteral("frmBaseSelect"));
    setWindowTitle(QStringLiteral("选择源数据库"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("请选择所要导出的数据库类型及数据库名称"), this));
    auto* form = new QFormLayout;
    cbxType_ = new QComboBox(this);
    cbxType_->setObjectName(QStringLiteral("cbxType"));
    // A kind without its driver still gets an item (with a suffix), so combo indices keep matching
    // kKinds; accept() refuses it later.
    for (const KindEntry& k : kKinds) {
        const QString why = SourceUnavailableReason(k.kind);
        cbxType_->addItem(QString::fromUtf8(k.text) + (why.isEmpty() ? QString() : QStringLiteral("（未安装驱动）")));
    }
    form->addRow(QStringLiteral("数据库类型"), cbxType_);
    auto* nameRow = new QHBoxLayout;
    edtName_ = new QLineEdit(this);
    edtName_->setObjectName(QStringLiteral("edtName"));
    // Lets eventFilter() turn a double-click in the name field into the file chooser.
    edtName_->installEventFilter(this);
    sbbFile_ = new QPushButton(QStringLiteral("..."), this);
    sbbFile_->setObjectName(QStringLiteral("sbbFile"));
    sbbFile_->setFixedWidth(32);
    nameRow->addWidget(edtName_);
    nameRow->addWidget(sbbFile_);
    form->addRow(QStringLiteral("数据库名称"), nameRow);
    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName(QStringLiteral("edtPassword"));
    edtPassword_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("数据库密码"), edtPassword_);
    box->addLayout(form);
    lblNote_ = new QLabel(this);
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->setWordWrap(true);
    box->addWidget(lblNote_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确认(&O)"), this);
    ok->setObjectName(QStringLiteral("bbOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    setFixedSize(440, 230);
    connect(cbxType_, &QComboBox::currentIndexChanged, this, &SourceSelectDialog::typeChosen);
    connect(sbbFile_, &QPushButton::clicked, this, &SourceSelectDialog::chooseFile);
    connect(ok, &QPushButton::clicked, this, &SourceSelectDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once by hand so the initial kind sets the button, password state and note before any
    // index change has fired.
    typeChosen();
}

ImportSource::Kind SourceSelectDialog::kind() const
{
    // qBound turns an index of -1 (no current item) into 0, so kKinds is never read out of range.
    return kKinds[qBound(0, cbxType_->currentIndex(), int(std::size(kKinds)) - 1)].kind;
}

bool SourceSelectDialog::fileKind() const
{
    return kKinds[qBound(0, cbxType_->currentIndex(), int(std::size(kKinds)) - 1)].filter != nullptr;
}

void SourceSelectDialog::typeChosen()
{
    const ImportSource::Kind k = kind();
    sbbFile_->setVisible(fileKind());
    // Only these three kinds take a password; for the others the field is read-only and cleared,
    // so no earlier password is carried into the source.
    const bool password = k == ImportSource::Access || k == ImportSource::SqlServer || k == ImportSource::Odbc;
    edtPassword_->setReadOnly(!password);
    if (!password)
        edtPassword_->clear();
    // A missing-driver reason takes precedence over the usage hints, which are shown only when the
    // kind is usable.
    QString note = SourceUnavailableReason(k);
    if (note.isEmpty() && k == ImportSource::SqlServer)
        note = QStringLiteral("数据库名称处填写数据库名，确认后输入服务器名称。");
    else if (note.isEmpty() && k == ImportSource::Odbc)
        note = QStringLiteral("数据库名称处填写ODBC数据源名称（DSN）或完整的连接字符串。");
    lblNote_->setText(note);
}

void SourceSelectDialog::chooseFile()
{
    // Does nothing when no file chooser is installed.
    if (!fileKind() || !CurrentFileChooser())
        return;
    const KindEntry& chosen = kKinds[cbxType_->currentIndex()];
    // The current kind's filter goes first so the dialog opens on it; the other file kinds follow.
    // With CSV chosen: "CSV文件 (*.csv *.txt);;Excel文件 (*.xlsx *.xls);;Access文件 (*.mdb
    // *.accdb);;账套文件 (*.DAT);;备份文件 (*.RBAK)".
    QStringList filters{QString::fromUtf8(chosen.filter)};
    for (const KindEntry& k : kKinds)
        if (k.filter && &k != &chosen)
            filters << QString::fromUtf8(k.filter);
    const QString file = CurrentFileChooser()->openFile(QStringLiteral("选择源数据库"), AppPath(),
                                                        filters.join(QStringLiteral(";;")));
    if (!file.isEmpty())
        edtName_->setText(file);
}

bool SourceSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The double-click is consumed only for file kinds; for the others it reaches the base class.
    if (watched == edtName_ && event->type() == QEvent::MouseButtonDblClick && fileKind()) {
        chooseFile();
        return true;
    }
    return BaseForm::eventFilter(watched, event);
}

void SourceSelectDialog::accept()
{
    const QString name = edtName_->text().trimmed();
    if (name.isEmpty()) {
        ShowMsgBox(QStringLiteral("请选择一个数据库文件!"));
        return;
    }
    const ImportSource::Kind k = kind();
    // Checked again here because unusable kinds can still be selected.
    if (const QString why = SourceUnavailableReason(k); !why.isEmpty()) {
        ShowMsgBox(why);
        return;
    }
    ImportSource s;
    s.kind = k;
    // Set before the switch; the ODBC branch replaces the whole source with the one
    // OdbcImportSource builds.
    s.password = edtPassword_->text();
    switch (k) {
    case ImportSource::SqlServer: {
        QString server = QStringLiteral("(local)");
        // Cancelling the prompt or giving a blank server returns without closing, leaving the
        // dialog open. "(local)" becomes "localhost", and the user is always "sa".
        if (!CurrentPrompter().inputText(QStringLiteral("请输入数据库服务器名称"), QStringLiteral("服务器名称："), false, server) ||
            server.trimmed().isEmpty())
            return;
        s.server = server.trimmed() == QLatin1String("(local)") ? QStringLiteral("localhost") : server.trimmed();
        s.database = name;
        s.user = QStringLiteral("sa");
        break;
    }
    case ImportSource::Odbc: {
        // The name is a DSN or a full connection string; on failure its message is shown and the
        // dialog stays open.
        const ResultOf<ImportSource> odbc = OdbcImportSource(name, s.password);
        if (!odbc) {
            ShowMsgBox(odbc.message());
            return;
        }
        s = odbc.value();
        break;
    }
    default:
        // Every file kind takes the entered name as its path.
        s.file = name;
        break;
    }
    // source_ is stored only on success, so source() stays as it was after a failed attempt.
    source_ = s;
    BaseForm::accept();
}

ImportSource ChooseImportSource(QWidget* parent)
{
    SourceSelectDialog d(parent);
    // A default-constructed ImportSource stands for a cancelled dialog.
    return d.exec() == QDialog::Accepted ? d.source() : ImportSource();
}
