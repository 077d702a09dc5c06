#pragma once
#include <QString>
#include <QStringList>
#include <QJsonObject>
#include <QTextStream>
#include <functional>

// The command-line program: global options, then one command with its arguments.
struct CliContext {
    QString home;
    QString account;  // registered account set name; empty = the default account set
    QString user = QStringLiteral("0000");
    QString password;
    QStringList args; // the command's own arguments
    QTextStream& out;
    QTextStream& err;
};

// Exit status of a command.
enum CliStatus { CliOk = 0, CliFailed = 1, CliUsage = 2 };

struct CliCommand {
    const char* name;
    const char* usage;
    bool opensAccount; // opens, logs in and initialises the account set before running
    std::function<int(CliContext&)> run;
};

// Commands register themselves from their own file: static CliRegistration r{{...}};
struct CliRegistration {
    explicit CliRegistration(CliCommand c);
};
const std::vector<CliCommand>& CliCommands();

// The program's usage with every command; one command's usage line.
void PrintUsage(QTextStream& s);
void PrintCommandUsage(QTextStream& s, const CliCommand& c);
// `help COMMAND`: the usage line and what the command does on out (report also lists its
// codes); an unknown command is said on err with the usage, and returns CliUsage.
int PrintCommandHelp(QTextStream& out, QTextStream& err, const QString& name);

// The report codes `report` takes, one "CODE<TAB>NAME" line each after indent (the daily query's
// tabs included); allowedOnly keeps those the logged-in user may open.
void PrintReportCodes(QTextStream& out, const QString& indent, bool allowedOnly);

// Reads the JSON object of the command's one file argument; prints the reason and returns false
// when it cannot be read or is not a JSON object.
bool ReadJsonArgument(CliContext& ctx, QJsonObject& out);

// Opens the program folder and the chosen account set, logs in and initialises the account
// set as the desktop program does after a login. Prints the reason and returns false on failure.
bool CliOpenAccount(CliContext& ctx);
