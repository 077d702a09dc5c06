#include "masterdata/ui/masterbrowserwindows.h"
#include "app/commandtable.h"
#include "app/rowset.h"
#include "app/ui/mainwindow.h"
#include "masterdata/masterkind.h"
#include "masterdata/ui/masterbrowser.h"
#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

TfrmBaseInfoEx::TfrmBaseInfoEx(int kind, const QString& initialText, QWidget* parent) : TfrmBaseMDIForm(parent)
{
    setObjectName(QStringLiteral("frmBaseInfoEx"));
    setCommandTag(kind);
    panel_ = new MasterBrowserPanel(kind, false, initialText, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    setWindowTitle(CommandCaption(kind));
    resize(900, 520);
    connect(panel_, &MasterBrowserPanel::closeRequested, this, [this] { closeForm(); });
    panel_->start();
}

void TfrmBaseInfoEx::closeEvent(QCloseEvent* e)
{
    // The kind's shared set closes with the window; another list of the kind reopens it.
    MasterDataSet(panel_->kind()).close();
    TfrmBaseMDIForm::closeEvent(e);
}

TfrmBaseInfoPick::TfrmBaseInfoPick(int kind, const QString& initialText, QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmBaseInfoPick"));
    panel_ = new MasterBrowserPanel(kind, true, initialText, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    setWindowTitle(CommandCaption(kind));
    resize(860, 480);
    connect(panel_, &MasterBrowserPanel::closeRequested, this, [this](bool picked) { picked ? accept() : reject(); });
}

TfrmBaseInfoPick::~TfrmBaseInfoPick()
{
    MasterDataSet(panel_->kind()).close();
}

QString TfrmBaseInfoPick::pickedIds() const
{
    return panel_->result();
}

bool TfrmBaseInfoPick::enterPressed(QWidget* from)
{
    return panel_->handleEnter(from) || TfrmBaseForm::enterPressed(from);
}

QString ShowMasterBrowser(int kind, bool pickMode, const QString& initialText)
{
    if (!IsMasterKind(kind))
        return QString();
    if (!pickMode) {
        OpenCommand(kind, initialText.isEmpty() ? QVariant() : QVariant(initialText));
        return QString();
    }
    TfrmBaseInfoPick dialog(kind, initialText, QApplication::activeWindow());
    dialog.panel()->start();
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.panel()->result();
}
