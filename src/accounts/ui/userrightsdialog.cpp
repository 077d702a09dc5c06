/*
 * Edits the per-command rights of one user at a time. userList_ holds the users from RightsUsers
 * and rows_ holds the loaded rights of the shown user. The grid's RowSet is only a filtered view
 * of rows_, rebuilt by showRows. cellChanged and setFlagForShown write edits back into rows_ and
 * enable 保存, whose enabled state marks unsaved edits. Switching user, adding one or changing the
 * administrator flag first goes through leaveUser. filling_ keeps the widget signals raised during
 * refills from counting as user actions.
 */
#include "accounts/ui/userrightsdialog.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/windowhost.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "masterdata/lookup.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// Parallel by index to kFlagTitles and to the five entries of RightsRow::flags.
const char* const kGridFields[5] = {"AcView", "AcEdit", "AcConfig", "AcSaveAs", "AcPrint"};
const char* const kFlagTitles[5] = {"查看", "编辑", "配置列", "导出", "打印"};
}

UserRightsDialog::UserRightsDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("用户权限设置"));
    users_ = new QListWidget(this);
    users_->setObjectName(QStringLiteral("lstUsers"));
    users_->setMaximumWidth(160);
    admin_ = new QCheckBox(QStringLiteral("系统管理员"), this);
    filter_ = new QComboBox(this);
    filter_->addItems({QStringLiteral("全部权限"), QStringLiteral("基本资料"), QStringLiteral("单据权限"),
                       QStringLiteral("报表权限"), QStringLiteral("其它权限"), QStringLiteral("已分配权限")});
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查看："), this));
    top->addWidget(filter_);
    for (int f = 0; f < 5; ++f) {
        flagBoxes_[f] = new QCheckBox(QString::fromUtf8(kFlagTitles[f]), this);
        top->addWidget(flagBoxes_[f]);
        connect(flagBoxes_[f], &QCheckBox::clicked, this, [this, f](bool on) { setFlagForShown(f, on); });
    }
    top->addStretch();
    grid_ = new DataGrid(this);
    rowSet_ = new RowSet(this);
    // RowIndex is not a grid column; it ties each grid row back to its entry in rows_.
    rowSet_->setFields({QStringLiteral("RowIndex"), QStringLiteral("UserName"), QStringLiteral("AcView"), QStringLiteral("AcEdit"),
                        QStringLiteral("AcConfig"), QStringLiteral("AcSaveAs"), QStringLiteral("AcPrint")});
    grid_->setRowSet(rowSet_);
    SetupGridColumns(grid_, QStringLiteral("UserName,AcView,AcEdit,AcConfig,AcSaveAs,AcPrint"),
                     QStringLiteral("模块名称,查看,编辑,配置列,导出,打印"), QStringLiteral("120,50,50,50,50,50"), QString(),
                     QStringLiteral("1,0,0,0,0,0"));
    QVector<GridColumn> columns = grid_->columns();
    // Every rights column shows as a check box; only the module name is text.
    for (GridColumn& c : columns)
        c.checkBox = c.field != QLatin1String("UserName");
    grid_->setColumns(columns);
    grid_->setDefaultColumns(columns);
    grid_->gridModel()->setBanding(true);
    connect(rowSet_, &RowSet::rowChanged, this, &UserRightsDialog::cellChanged);
    status_ = new QLabel(this);
    status_->setStyleSheet(QStringLiteral("color: red;"));
    addUser_ = new ColorBitBtn(QStringLiteral("增加用户(&A)"), this);
    password_ = new ColorBitBtn(QStringLiteral("设置密码(&P)"), this);
    save_ = new ColorBitBtn(QStringLiteral("保存(&Y)"), this);
    close_ = new ColorBitBtn(QStringLiteral("退出(&N)"), this);
    save_->setEnabled(false);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("用户名称"), this));
    left->addWidget(users_, 1);
    left->addWidget(admin_);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(grid_, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    for (QPushButton* b : {addUser_, password_, save_, close_})
        bottom->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(middle, 1);
    lay->addLayout(bottom);
    resize(720, 520);

    connect(users_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            selectUser(row);
    });
    connect(filter_, &QComboBox::currentIndexChanged, this, &UserRightsDialog::showRows);
    connect(admin_, &QCheckBox::clicked, this, &UserRightsDialog::setAdministrator);
    connect(addUser_, &QPushButton::clicked, this, &UserRightsDialog::addUser);
    connect(password_, &QPushButton::clicked, this, &UserRightsDialog::setPassword);
    connect(save_, &QPushButton::clicked, this, &UserRightsDialog::save);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    // A failure is reported, but the dialog still opens.
    if (const Result r = EnsureCommandList(); !r)
        ShowSysMsg(12, r.message());
    // Given 0, fillUsers falls back to its default choice of user.
    fillUsers(0);
}

int UserRightsDialog::selectedUserId() const
{
    // Returns 0 when no user is shown.
    return shownUser_ >= 0 && shownUser_ < userList_.size() ? userList_[shownUser_].id : 0;
}

void UserRightsDialog::fillUsers(int selectId)
{
    // While filling, the list's row signals do not call selectUser.
    filling_ = true;
    users_->clear();
    userList_ = RightsUsers();
    int select = -1;
    for (int i = 0; i < userList_.size(); ++i) {
        const RightsUser& u = userList_[i];
        users_->addItem(u.admin ? u.name + QStringLiteral("（管理员）") : u.name);
        if (u.id == selectId)
            select = i;
    }
    // The first user who needs rights, when none was asked for.
    for (int i = 0; select < 0 && i < userList_.size(); ++i)
        if (!userList_[i].admin)
            select = i;
    if (select < 0 && !userList_.isEmpty())
        select = 0;
    users_->setCurrentRow(select);
    filling_ = false;
    // Reset so selectUser loads the chosen row even if it has the same index, without asking to
    // save the user just reloaded.
    shownUser_ = -1;
    selectUser(select);
}

bool UserRightsDialog::leaveUser()
{
    // A disabled 保存 means nothing is pending.
    if (!save_->isEnabled())
        return true;
    const int answer = ShowMsgBox(QStringLiteral("当前用户的权限已修改，是否保存？"), QStringLiteral("提示"),
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        return save();
    // Yes continues only if the save succeeded, No drops the edits, and Cancel keeps the current
    // user.
    return answer == IDNO;
}

void UserRightsDialog::selectUser(int listRow)
{
    if (listRow == shownUser_ && listRow >= 0)
        return;
    if (shownUser_ >= 0 && !leaveUser()) {
        filling_ = true;
        // The list is put back on the user whose edits were kept, without calling selectUser
        // again.
        users_->setCurrentRow(shownUser_);
        filling_ = false;
        return;
    }
    shownUser_ = listRow;
    loadRights();
}

void UserRightsDialog::loadRights()
{
    // Cleared first, so a failed load shows an empty grid instead of the previous user's rights.
    rows_.clear();
    const bool any = shownUser_ >= 0 && shownUser_ < userList_.size();
    const bool admin = any && userList_[shownUser_].admin;
    if (any) {
        const RightsUser& u = userList_[shownUser_];
        status_->setText(QStringLiteral("当前用户【") + u.name + QStringLiteral("】")
                         + (admin ? QStringLiteral("：系统管理员拥有全部权限") : QString()));
        const ResultOf<QVector<RightsRow>> loaded = LoadUserRights(u.id);
        if (loaded)
            rows_ = loaded.value();
        else
            ShowSysMsg(11, loaded.message());
    } else {
        status_->setText(QStringLiteral("需要增加用户才能设置权限"));
    }
    admin_->setEnabled(any);
    admin_->setChecked(admin);
    // Administrators hold every right, so their grid and the bulk check boxes are locked.
    grid_->gridModel()->setReadOnly(!any || admin);
    for (QCheckBox* b : flagBoxes_) {
        // The bulk boxes are actions, not state: each click sets one flag on the shown rows, so
        // they start unticked.
        b->setChecked(false);
        b->setEnabled(any && !admin);
    }
    password_->setEnabled(any);
    showRows();
    // Done last, after showRows, so loading never leaves 保存 enabled.
    save_->setEnabled(false);
}

bool UserRightsDialog::shown(const RightsRow& r) const
{
    // Ranges exclude their ends. Tag 150 shows under 单据权限, while tags 50 to 60, 80 to 100, 200, or
    // 500 and above show only under 全部权限 or, when viewable, 已分配权限.
    switch (filter_->currentIndex()) {
    case 1: return r.tag > 60 && r.tag < 80;
    case 2: return r.tag > 100 && r.tag < 200;
    case 3: return r.tag > 200 && r.tag < 500;
    case 4: return r.tag < 50;
    case 5: return r.flags[FlagView] == 1;
    default: return true;
    }
}

void UserRightsDialog::showRows()
{
    filling_ = true;
    // filling_ keeps these programmatic cell values from reaching cellChanged.
    rowSet_->clearRows();
    for (int i = 0; i < rows_.size(); ++i) {
        const RightsRow& r = rows_[i];
        if (!shown(r))
            continue;
        rowSet_->append();
        // Stores the index in rows_, not in the filtered view, so edits land on the right entry.
        rowSet_->setValue(QStringLiteral("RowIndex"), i);
        rowSet_->setValue(QStringLiteral("UserName"), r.caption);
        for (int f = 0; f < 5; ++f)
            rowSet_->setValue(QLatin1String(kGridFields[f]), r.flags[f]);
        rowSet_->post();
    }
    rowSet_->acceptChanges();
    rowSet_->first();
    filling_ = false;
}

void UserRightsDialog::cellChanged(int row)
{
    if (filling_)
        return;
    const int index = rowSet_->value(row, QStringLiteral("RowIndex")).toInt();
    if (index < 0 || index >= rows_.size())
        return;
    // All five flags of the row are copied back, and any value other than 1 is stored as 0.
    for (int f = 0; f < 5; ++f)
        rows_[index].flags[f] = rowSet_->value(row, QLatin1String(kGridFields[f])).toInt() == 1 ? 1 : 0;
    save_->setEnabled(true);
}

void UserRightsDialog::setFlagForShown(int flag, bool on)
{
    // A positive id means shownUser_ is in range, so the administrator check cannot index past
    // userList_.
    if (selectedUserId() <= 0 || userList_[shownUser_].admin)
        return;
    // Example: with the filter on 报表权限 and 打印 ticked, flag 4 is set on every row with a tag from
    // 201 to 499; hidden rows are untouched.
    for (RightsRow& r : rows_)
        if (shown(r))
            r.flags[flag] = on ? 1 : 0;
    showRows();
    save_->setEnabled(true);
}

void UserRightsDialog::addUser()
{
    const int id = FindIdByCode(Lookup::Employee, QString(), false).toInt();
    // A non-positive id means no employee was chosen; leaveUser runs only after a choice.
    if (id <= 0 || !leaveUser())
        return;
    bool known = false;
    // The employee must be in the fresh RightsUsers list to be given rights.
    for (const RightsUser& u : RightsUsers())
        known = known || u.id == id;
    if (!known) {
        ShowMsgBox(QStringLiteral("该员工已离职，不能设置权限。"), QStringLiteral("提示"));
        return;
    }
    // The added employee is shown with his own stored rights, so what is saved next is his.
    save_->setEnabled(false);
    fillUsers(id);
}

void UserRightsDialog::setPassword()
{
    // Opens the password command only when a user is shown.
    if (const int id = selectedUserId(); id > 0)
        OpenCommand(kTagChangePassword, id);
}

bool UserRightsDialog::save()
{
    const int id = selectedUserId();
    // An empty list or no shown user fails, which also makes leaveUser keep the current user.
    if (users_->count() == 0 || id <= 0) {
        ShowSysMsg(10, QStringLiteral("用户名为空,请选择一个用户!"));
        return false;
    }
    if (const Result r = SaveUserRights(id, rows_); !r) {
        ShowSysMsg(12, r.message());
        return false;
    }
    ShowMsgBox(QStringLiteral("用户权限设置成功！"), QStringLiteral("提示"));
    // Reloaded: what the grid shows is what is stored.
    const int keep = filter_->currentIndex();
    loadRights();
    filter_->setCurrentIndex(keep);
    return true;
}

void UserRightsDialog::setAdministrator(bool on)
{
    const int id = selectedUserId();
    if (id <= 0)
        return;
    // Pending edits are saved or dropped first; on Cancel the box goes back to its old state.
    if (!leaveUser()) {
        admin_->setChecked(!on);
        return;
    }
    save_->setEnabled(false);
    if (const Result r = SetUserAdministrator(id, on); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        admin_->setChecked(!on);
        return;
    }
    // Reloading the list shows the changed （管理员） mark and reloads the rights under the new state.
    fillUsers(id);
}
