#pragma once
#include "app/ui/baseform.h"
#include <functional>
#include <optional>

class BillDefaultsPanel;
class CompanyFields;
class NumberingPanel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "系统设置": the company's details, the eight options, the bill defaults and decimals, the
// numbering rule per bill type and the window colours. Single choices are stored at once; the
// company page and the option list when 确 定 is pressed.
class SystemSettingsDialog : public BaseForm {
    Q_OBJECT
public:
    explicit SystemSettingsDialog(QWidget* parent = nullptr);

    // How a colour is chosen: the colour dialog, or what a test answers. Empty: cancelled.
    using ColorChooser = std::function<std::optional<quint32>(quint32 current)>;
    static void setColorChooser(ColorChooser chooser);

    QTabWidget* pages() const { return pages_; }
    CompanyFields* company() const { return company_; }
    QListWidget* options() const { return options_; }
    BillDefaultsPanel* defaults() const { return defaults_; }
    NumberingPanel* numbering() const { return numbering_; }
    QLineEdit* edtColor(int which) const { return colors_[which]; } // 0 window, 1 grid title, 2 border
    QComboBox* cbxBorderStyle() const { return borderStyle_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbCancel() const { return cancel_; }
    void chooseColor(int which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* generalPage();
    QWidget* otherPage();
    void save();

    QTabWidget* pages_;
    CompanyFields* company_;
    QListWidget* options_;
    bool optionsChanged_ = false;
    BillDefaultsPanel* defaults_;
    NumberingPanel* numbering_;
    QLineEdit* colors_[3];
    QComboBox* borderStyle_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
