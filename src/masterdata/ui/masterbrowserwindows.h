#pragma once
#include "app/ui/baseform.h"
#include "app/ui/basemdiform.h"

class MasterBrowserPanel;

// The master data browser as a child window of the main window: "客户资料", "供应商资料",
// "员工资料" and "商品资料" (commands 61-64).
class MasterBrowserWindow : public BaseMdiForm {
    Q_OBJECT
public:
    MasterBrowserWindow(int kind, const QString& initialText = QString(), QWidget* parent = nullptr);
    MasterBrowserPanel* panel() const { return panel_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    MasterBrowserPanel* panel_;
};

// The same list shown modally to pick one record (several goods).
class MasterPickDialog : public BaseForm {
    Q_OBJECT
public:
    MasterPickDialog(int kind, const QString& initialText, QWidget* parent = nullptr);
    ~MasterPickDialog() override;
    MasterBrowserPanel* panel() const { return panel_; }
    QString pickedIds() const;

protected:
    bool enterPressed(QWidget* from) override;

private:
    MasterBrowserPanel* panel_;
};

// Browse mode opens the child window and returns empty text at once; pick mode shows the
// list modally and returns the chosen ID (goods: the marked IDs joined by ","), empty when
// nothing was chosen.
QString ShowMasterBrowser(int kind, bool pickMode, const QString& initialText);
