#pragma once
#include "app/result.h"
#include <QString>

// The company's details (the one row of Company): printed on bills, and the name shown in the
// main window's caption.
struct CompanyDetails {
    QString userName; // 企业名称
    QString tel;
    QString fax;
    QString linkMan;
    QString post;
    QString email;
    QString http;
    QString bankName;
    QString bankAccount;
    QString address;
    QString memo;
    bool operator==(const CompanyDetails&) const = default;
};

// The first row of Company; all fields empty when there is none.
CompanyDetails ReadCompanyDetails();
// Updates the first row, or adds it when the table is empty, in one transaction.
Result SaveCompanyDetails(const CompanyDetails& info);
