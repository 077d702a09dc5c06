#pragma once
#include "accounts/userrights.h"
#include "app/ui/baseform.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class RowSet;

// "用户权限设置": per user the five rights of every command, and the administrator flag. The
// grid shows the rows the filter lets through; the ticks above it set a right for all of them.
// 保存 writes the user's rights in one go; another user is shown only after asking about
// unsaved changes.
class UserRightsDialog : public BaseForm {
    Q_OBJECT
public:
    explicit UserRightsDialog(QWidget* parent = nullptr);

    QListWidget* users() const { return users_; }
    QComboBox* cbxFilter() const { return filter_; }
    QCheckBox* chkFlag(int flag) const { return flagBoxes_[flag]; } // FlagView .. FlagPrint
    QCheckBox* chkAdmin() const { return admin_; }
    DataGrid* grid() const { return grid_; }
    QLabel* lblStatus() const { return status_; }
    QPushButton* bbAddUser() const { return addUser_; }
    QPushButton* bbPassword() const { return password_; }
    QPushButton* bbSave() const { return save_; }
    QPushButton* bbClose() const { return close_; }
    const QVector<RightsRow>& rows() const { return rows_; }
    int selectedUserId() const;

    void selectUser(int listRow);
    void setFlagForShown(int flag, bool on);
    void addUser();
    void setPassword();
    bool save();
    void setAdministrator(bool on);

private:
    void fillUsers(int selectId);
    void loadRights();
    void showRows();
    bool shown(const RightsRow& r) const;
    void cellChanged(int row);
    bool leaveUser(); // false when the user chose to stay

    QListWidget* users_;
    QVector<RightsUser> userList_;
    QComboBox* filter_;
    QCheckBox* flagBoxes_[5];
    QCheckBox* admin_;
    DataGrid* grid_;
    RowSet* rowSet_;
    QLabel* status_;
    QPushButton* addUser_;
    QPushButton* password_;
    QPushButton* save_;
    QPushButton* close_;
    QVector<RightsRow> rows_;
    int shownUser_ = -1; // list row whose rights the grid holds
    bool filling_ = false;
};
