#pragma once
#include "app/ui/baseform.h"
#include <QVector>
#include <functional>

class BillDefaultsPanel;
class CompanyFields;
class NumberingPanel;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;

// "系统向导": five steps from the company's details to the start of the account set, on the
// same routines as the windows each step stands for. Not modal, stays above the other windows,
// one at a time.
class SetupGuideWindow : public BaseForm {
    Q_OBJECT
public:
    explicit SetupGuideWindow(QWidget* parent = nullptr);
    // The open guide brought back, or a new one shown. Returns the window.
    static SetupGuideWindow* showGuide();
    static SetupGuideWindow* openGuide(); // nullptr when none is open
    // What ends the program after a reverse opening (tests replace it).
    static void setProgramEnd(std::function<void()> end);

    int step() const;
    void goTo(int step);
    QStackedWidget* pages() const { return pages_; }
    CompanyFields* company() const { return company_; }
    BillDefaultsPanel* defaults() const { return defaults_; }
    NumberingPanel* numbering() const { return numbering_; }
    QPushButton* commandButton(const QString& caption) const;
    QLabel* lblState() const { return state_; }
    QLabel* stepMarker(int step) const { return markers_.value(step); }
    QPushButton* bbStart() const { return start_; }
    QPushButton* bbReverse() const { return reverse_; }
    QPushButton* bbPrior() const { return prior_; }
    QPushButton* bbNext() const { return next_; }
    QPushButton* bbFinish() const { return finish_; }
    QPushButton* bbCancel() const { return cancel_; }

private:
    QWidget* companyPage();
    QWidget* settingsPage();
    QWidget* commandsPage(int step);
    QWidget* startPage();
    QWidget* page(int step, QWidget* body);
    void showState();
    void startAccount();
    void reverseOpening();
    void finish();

    QStackedWidget* pages_;
    QVector<QLabel*> markers_;
    CompanyFields* company_ = nullptr;
    BillDefaultsPanel* defaults_ = nullptr;
    NumberingPanel* numbering_ = nullptr;
    QVector<QPushButton*> commandButtons_;
    QLabel* state_ = nullptr;
    QDateEdit* startDate_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* reverse_ = nullptr;
    QPushButton* prior_;
    QPushButton* next_;
    QPushButton* finish_;
    QPushButton* cancel_;
};
