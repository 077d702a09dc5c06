/*
 * Puts the shared master data list panel into one of two hosts: a child window of the main window
 * for browsing, or a modal dialog for picking. Each host lays the panel out edge to edge, takes
 * its title from the kind's command caption and turns the panel's closeRequested into its own
 * close. The child window closes the form, and the dialog accepts or rejects depending on whether
 * a result was chosen. The child window starts its panel in its constructor, while
 * ShowMasterBrowser starts the picker's panel after construction and before exec.
 */
#include "masterdata/ui/masterbrowserwindows.h"
#include "app/commandtable.h"
#include "app/rowset.h"
#include "app/ui/windowhost.h"
#include "masterdata/masterkind.h"
#include "masterdata/ui/masterbrowser.h"
#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

MasterBrowserWindow::MasterBrowserWindow(int kind, const QString& initialText, QWidget* parent) : BaseMdiForm(parent)
{
    setObjectName(QStringLiteral("frmBaseInfoEx"));
    // The kind doubles as the window's command tag, so the tag and the panel's kind are the same
    // number.
    setCommandTag(kind);
    panel_ = new MasterBrowserPanel(kind, false, initialText, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    setWindowTitle(CommandCaption(kind));
    resize(900, 520);
    connect(panel_, &MasterBrowserPanel::closeRequested, this, [this] { closeForm(); });
    // start comes last, after the layout, title and close connection are in place, which is when
    // the panel expects it.
    panel_->start();
}

void MasterBrowserWindow::closeEvent(QCloseEvent* e)
{
    // The kind's shared set closes with the window; another list of the kind reopens it.
    MasterDataSet(panel_->kind()).close();
    BaseMdiForm::closeEvent(e);
}

MasterPickDialog::MasterPickDialog(int kind, const QString& initialText, QWidget* parent) : BaseForm(parent)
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

// The picker's rows are its own: the kind's shared set belongs to the lists and editors.
MasterPickDialog::~MasterPickDialog() = default;

QString MasterPickDialog::pickedIds() const
{
    return panel_->result();
}

bool MasterPickDialog::enterPressed(QWidget* from)
{
    // The panel sees Enter first, and the base form handles the key only when the panel declines
    // it.
    return panel_->handleEnter(from) || BaseForm::enterPressed(from);
}

QString ShowMasterBrowser(int kind, bool pickMode, const QString& initialText)
{
    if (!IsMasterKind(kind))
        return QString();
    if (!pickMode) {
        // An empty initial text goes out as an invalid variant rather than as an empty string.
        OpenCommand(kind, initialText.isEmpty() ? QVariant() : QVariant(initialText));
        return QString();
    }
    MasterPickDialog dialog(kind, initialText, QApplication::activeWindow());
    // The dialog's constructor does not start its panel, so the query and initial search run here,
    // before the modal loop.
    dialog.panel()->start();
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.panel()->result();
}
