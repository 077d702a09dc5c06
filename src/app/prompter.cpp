/*
 * Keeps one process-wide prompter that every message box goes through, starting with a console one
 * that prints to standard error. SetPrompter swaps it and hands back the previous one. ShowMsgBox
 * and ShowSysMsg choose the caption and button flags, ShowSysMsg from the numbered catalogue in
 * SysMsgText.
 */
#include "app/prompter.h"
#include <QTextStream>
#include <cstdio>

namespace {
class ConsolePrompter : public Prompter {
public:
    int message(const QString& text, const QString& caption, unsigned flags) override
    {
        QTextStream err(stderr);
        err << caption << ": " << text << Qt::endl;
        // The low four bits hold the button set; only a plain OK box answers IDOK, and every box
        // with a choice, Yes/No included, answers IDCANCEL.
        const unsigned buttons = flags & 0xF;
        return buttons == MB_OK ? IDOK : IDCANCEL;
    }
};

std::unique_ptr<Prompter>& slot()
{
    static std::unique_ptr<Prompter> p = std::make_unique<ConsolePrompter>();
    return p;
}
}

std::unique_ptr<Prompter> SetPrompter(std::unique_ptr<Prompter> p)
{
    auto old = std::move(slot());
    // A null p puts a console prompter back, so one is always installed.
    slot() = p ? std::move(p) : std::make_unique<ConsolePrompter>();
    return old;
}

Prompter& CurrentPrompter()
{
    return *slot();
}

int ShowMsgBox(const QString& text, const QString& caption, unsigned flags)
{
    // MB_OK is 0, so a call asking for MB_OK without an icon is shown as information too.
    if (flags == 0)
        flags = MB_OK | MB_ICONINFORMATION;
    return CurrentPrompter().message(text, caption, flags);
}

QString SysMsgText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("恭喜，操作成功！");
    case 2: return QStringLiteral("恭喜，数据保存成功！");
    case 3: return QStringLiteral("恭喜，数据更新成功！");
    case 4: return QStringLiteral("恭喜，数据删除成功！");
    case 11: return QStringLiteral("系统试图访问数据库出错,请检查后再试一次！");
    case 12: return QStringLiteral("系统试图更新数据出错,请检查后再试一次！");
    case 13: return QStringLiteral("系统试图删除数据出错！");
    case 14: return QStringLiteral("操作失败,数据库文件丢失！");
    case 15: return QStringLiteral("已存在相同编号，请重新输入！");
    case 16: return QStringLiteral("密码错误,请重新输入！");
    case 18: return QStringLiteral("严重系统错误，请与柏川软件联系！");
    case 21: return QStringLiteral("数据删除后不可恢复，确实要删除数据吗？");
    case 22: return QStringLiteral("数据已更改，要保存数据吗？");
    case 24:
        return QStringLiteral("你可以将单据保存为过账单据，也可保存为草稿！\r是：过账单据。  否：草稿单据。");
    case 29: return QStringLiteral("操作不可恢复，确实要继续吗？");
    default: return QString();
    }
}

int ShowSysMsg(int code, const QString& text)
{
    if (code < 0 || code > 29)
        return 0;
    // A code in range without built-in text, such as 5, shows an empty body unless text is given.
    const QString body = text.isEmpty() ? SysMsgText(code) : text;
    if (code < 10)
        return CurrentPrompter().message(body, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    if (code < 20)
        return CurrentPrompter().message(body, QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
    const unsigned buttons = code == 24 ? MB_YESNOCANCEL : MB_OKCANCEL;
    return CurrentPrompter().message(body, QStringLiteral("提示"), buttons | MB_ICONQUESTION);
}
