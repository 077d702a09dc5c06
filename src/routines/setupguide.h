#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The setup guide's steps and the two conversations it shares with the main window's 启用账套
// and 反开账: the same questions and messages, the work done by the installed routines.

struct GuideStep {
    QString name;  // on the step marker
    QString title; // the page's first line(s)
};
const QVector<GuideStep>& GuideSteps(); // 账套信息, 系统设置, 基本资料, 期初建账, 开账处理

// A button of the master data and opening-data pages: its caption and the command it opens.
struct GuideCommand {
    QString caption;
    int tag;
};
const QVector<GuideCommand>& GuideMasterDataCommands();
const QVector<GuideCommand>& GuideOpeningCommands();
const QStringList& GuideStartNotes(); // the five notes of the last page

// Asks, starts the account set, says how it went; true when it was started.
bool RunStartAccount();
// Asks, reverses the opening (the routine offers its backup); true when it was done. The
// caller says what comes next (the main window restarts, the guide ends the program).
bool RunReverseOpeningCommand();
