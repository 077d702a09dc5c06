/*
 * Supplies the setup guide's fixed content as function-local statics: the five step headings, the
 * button tables of the master-data and opening-data pages, and the five notes of the last page. It
 * also holds the two confirm-then-act conversations that the guide and the main window share. Each
 * conversation returns true only when its routine succeeded.
 */
#include "routines/setupguide.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "routines/accountstart.h"
#include "routines/periodroutines.h"

const QVector<GuideStep>& GuideSteps()
{
    // The order is the order of the pages: entry n is step n+1, matching the 第一步 to 第五步 numbering
    // in the titles.
    static const QVector<GuideStep> steps{
        {QStringLiteral("账套信息"), QStringLiteral("第一步，输入公司基本信息(在打印单据时将用到)。")},
        {QStringLiteral("系统设置"), QStringLiteral("第二步，系统设置(可根据公司业务情况进行选择)")},
        {QStringLiteral("基本资料"), QStringLiteral("第三步，录入基本资料，以后的业务开单过程中将无需再重复输入，\n"
                                                 "您也可以使用［导入数据］功能，将资料直接导入到账套中。")},
        {QStringLiteral("期初建账"), QStringLiteral("第四步，录入期初数据。把盘点好的商品库存及应收应付款录入系统，\n"
                                                 "请确保各项期初数据的准确性")},
        {QStringLiteral("开账处理"), QStringLiteral("第五步，设置开账日期启用账套。")},
    };
    return steps;
}

const QVector<GuideCommand>& GuideMasterDataCommands()
{
    // The tag field takes both Lookup kinds and command tags in the same int, so one table can
    // hold both sorts of button.
    static const QVector<GuideCommand> commands{
        {QStringLiteral("商品资料"), Lookup::Goods},     {QStringLiteral("客户资料"), Lookup::Customer},
        {QStringLiteral("供应商资料"), Lookup::Supplier}, {QStringLiteral("员工资料"), Lookup::Employee},
        {QStringLiteral("基础数据"), kTagBasicData},     {QStringLiteral("导入数据"), kTagImport},
    };
    return commands;
}

const QVector<GuideCommand>& GuideOpeningCommands()
{
    static const QVector<GuideCommand> commands{
        {QStringLiteral("商品期初库存录入"), kTagOpeningStock}, {QStringLiteral("客户期初应收账款"), kTagOpeningReceivable},
        {QStringLiteral("供应商期初应付账款"), kTagOpeningPayable}, {QStringLiteral("期初现金银行余额"), kTagOpeningCash},
        {QStringLiteral("客户商品价格设置"), kTagCustomerPrices},
    };
    return commands;
}

const QStringList& GuideStartNotes()
{
    static const QStringList notes{
        QStringLiteral("1、启用账套之前，期初数据资料没有录入，所以不能进行业务开单。"),
        QStringLiteral("2、启用账套之前，请确保商品库存、应收应付等期初数据已录入系统。"),
        QStringLiteral("3、启用账套之后，可以进行正常的业务开单，但不能再录入期初数据。"),
        QStringLiteral("4、启用账套之后，若发现数据有误或需要重新录入期初数据，可反开账操作。"),
        QStringLiteral("5、反开账将清除所有业务单据和商品库存，只保留基本资料，请谨慎使用！"),
    };
    return notes;
}

// Only OK goes on. StartAccount's failure text is shown in an error box, and success is announced
// here rather than by the caller.
bool RunStartAccount()
{
    if (ShowMsgBox(QStringLiteral("启用账套之前请先设置期初数据，完整的期初数据\r更能全面方便的管理您的资料，你确定要启用账套吗？"),
                   QStringLiteral("提示"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    if (const Result r = StartAccount(); !r) {
        ShowMsgBox(r.message(), QStringLiteral("启用帐套失败"), MB_OK | MB_ICONERROR);
        return false;
    }
    ShowMsgBox(QStringLiteral("启用帐套成功,现在可以过账了！"), QStringLiteral("启用账套成功"));
    return true;
}

// This repeats the text of ReverseOpeningQuestion. RunReverseOpening then asks about the backup,
// and cancelling at either question returns false with nothing changed.
bool RunReverseOpeningCommand()
{
    if (ShowMsgBox(QStringLiteral("反开账功能将删除所有过账单据、应收应付款，并将帐套恢复到期初状态！\r确认要进行此操作吗？"),
                   QStringLiteral("确认反开账"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    return RunReverseOpening();
}
