/*
 * Brings the program's window and dialog modules together. InstallWindows calls each module's
 * install function once, from the screen lock and password window, through reports, routines and
 * master data, to the bill editors, query centre, data import and point-of-sale editor. What each
 * call registers is defined in its own module, and the calls run in the order written here.
 */
#include "shell/windowregistration.h"
#include "accounts/password.h"
#include "accounts/ui/accountlogindialog.h"
#include "accounts/ui/administrationwindows.h"
#include "accounts/ui/enterpassworddialog.h"
#include "bills/ui/billquerycenter.h"
#include "bills/ui/depositbilleditor.h"
#include "bills/ui/depotbilleditor.h"
#include "bills/ui/workbilleditor.h"
#include "bills/ui/moneybilleditor.h"
#include "bills/ui/posbilleditor.h"
#include "bills/ui/tradebilleditor.h"
#include "dataimport/ui/dataimportdialog.h"
#include "masterdata/ui/masterdatawindows.h"
#include "reports/ui/dailyquery.h"
#include "printing/ui/printform.h"
#include "reports/ui/reportcenter.h"
#include "routines/ui/routinewindows.h"

void InstallWindows()
{
    InstallScreenLock();
    InstallPasswordWindow();
    InstallReportWindows();
    InstallRoutineWindows();
    InstallAccountSelection();
    InstallMasterDataWindows();
    InstallTradeBillEditor();
    InstallMoneyBillEditor();
    InstallDepositBillEditor();
    InstallReportCenter();
    InstallDailyQuery();
    InstallDepotBillEditor();
    InstallWorkBillEditor();
    InstallAdministrationWindows();
    InstallBillQueryCenter();
    InstallDataImportWindow();
    InstallPosBillEditor();
}
