/*
 * Runs the conversations for reverse opening, year closing and the data check. Each one asks its
 * questions through message boxes, calls one core routine, and shows any failure through
 * ShowSysMsg or a box. Each returns true only when the work was completed. Where a backup is
 * offered, Yes makes it, No goes on without it, and any other answer stops before anything is
 * changed.
 */
#include "routines/periodroutines.h"
#include "accounts/backup.h"
#include "app/appstate.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "bills/moneycheck.h"
#include "bills/stockledger.h"
#include "routines/reverseopening.h"
#include "routines/yearclosing.h"

bool RunReverseOpening()
{
    const int answer = ShowMsgBox(ReverseOpeningBackupQuestion(), QStringLiteral("是否备份数据库"),
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancel stops: a destructive step is never taken on the button that means "not now".
    if (answer != IDYES && answer != IDNO)
        return false;
    // ReverseOpening makes the backup itself when asked, so a failed backup comes back as this
    // result's message and no data has been deleted.
    const Result r = ReverseOpening(answer == IDYES);
    if (!r)
        ShowSysMsg(10, r.message());
    return r.ok();
}

bool RunYearClosing()
{
    if (!App().AccountStarted) {
        ShowMsgBox(QStringLiteral("启用账套之前不能进行年结存操作！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Only OK goes on; any other answer to this warning leaves the books untouched.
    if (ShowSysMsg(20, QStringLiteral("年结存将把往来余额、库存和银行余额结转为新的期初，并删除全部单据！\r确认要进行年结存吗？")) != IDOK)
        return false;
    const int answer = ShowMsgBox(QStringLiteral("建议在年结存之前备份数据库，现在备份数据吗？"), QStringLiteral("是否备份数据库"),
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES && answer != IDNO)
        return false;
    // A requested backup must succeed, otherwise the routine stops before CloseYear runs.
    if (answer == IDYES && !BackupAccountFile(CurrentAccountFile(), DefaultBackupPath())) {
        ShowSysMsg(10, QStringLiteral("备份数据库失败，未进行年结存！"));
        return false;
    }
    if (const Result r = CloseYear(); !r) {
        ShowSysMsg(10, r.message());
        return false;
    }
    ShowSysMsg(0, QStringLiteral("年结存操作成功！"));
    return true;
}

bool RunDataCheck()
{
    ShowProgress(QStringLiteral("正在校验数据..."), 0);
    const StockCheckResult r = RebuildStock();
    // Money is compared only after a successful stock rebuild. Otherwise the comparison is skipped
    // and an empty list is kept, so the checks below report r's message.
    const ResultOf<QStringList> money = r.ok() ? FindMoneyDifferences() : ResultOf<QStringList>(QStringList());
    // The progress bar is hidden before any message box appears, on every path.
    HideProgress();
    if (!r) {
        ShowMsgBox(r.message(), QStringLiteral("数据校验"), MB_ICONERROR);
        return false;
    }
    if (!money) {
        ShowMsgBox(money.message(), QStringLiteral("数据校验"), MB_ICONERROR);
        return false;
    }
    // Money that the bills do not explain is shown, never corrected here.
    if (!money.value().isEmpty()) {
        ShowMsgBox(money.value().join(QLatin1Char('\n')), QStringLiteral("数据校验"), MB_ICONWARNING);
        return false;
    }
    return true;
}
