/*
 * Entry point of the command line: parses global options, answers --version and help, reads the
 * password, sets the program folder, then runs the named command from the registry that
 * CliRegistration objects fill before main starts. Commands that need an account set are run only
 * after CliOpenAccount logs in and mayRun checks the desktop rights. Standard error goes through
 * ErrorGate and Qt messages through quietAfterLoss, so once the connection-lost listener fires,
 * later messages are dropped and finish reports the loss once. Questions from core code reach
 * CliPrompter, which prints them and answers "no".
 */
#include "cli/cli.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/connectionloss.h"
#include "app/datamodule.h"
#include "app/programpages.h"
#include "routines/demoaccountset.h"
#include "app/prompter.h"
#include "app/commandtable.h"
#include "app/rights.h"
#include "app/version.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {
// Standard error of the commands. Once the server connection is lost, whatever a command says
// next only follows from the loss ("客户不存在", the driver's warnings); the gate shuts and main
// says the loss once.
class ErrorGate : public QIODevice {
public:
    // Opening unbuffered at construction lets QTextStream write to the gate straight away and
    // sends each write to stderr immediately.
    ErrorGate() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    void shut() { shut_ = true; }

protected:
    // The gate is write-only, so reads always fail.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (!shut_) {
            std::fwrite(data, 1, size_t(len), stderr);
            std::fflush(stderr);
        }
        // It reports every byte as written even when shut, so QTextStream sees no error and
        // commands keep running.
        return len;
    }

private:
    bool shut_ = false;
};

// The handler that was installed before this one; messages are passed to it only while the
// connection holds.
QtMessageHandler defaultHandler = nullptr;
void quietAfterLoss(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!IsConnectionLost() && defaultHandler)
        defaultHandler(type, context, text);
}

// A function-local static is built on first use, so CliRegistration objects in other files can
// register during static initialization whatever their order.
std::vector<CliCommand>& registry()
{
    static std::vector<CliCommand> list;
    return list;
}

// Messages of the core go to standard error; questions are answered "no".
class CliPrompter : public Prompter {
public:
    explicit CliPrompter(QTextStream& err) : err_(err) {}
    int message(const QString& text, const QString&, unsigned flags) override
    {
        err_ << text << Qt::endl;
        // The low four bits select the button set: only a plain OK box gets IDOK, and any box
        // asking a question gets IDCANCEL.
        return (flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
    }

private:
    QTextStream& err_;
};

// The desktop command whose right each command needs, checked after the login. Bills are
// checked by their kind as they are read; the period commands, backup, restore and compact
// check their own command.
struct CommandRight {
    const char* command;
    int tag;
    RightKind kind;
};
// load has five rows and needs all of those rights; a command with no row needs no right here.
constexpr CommandRight kCommandRights[] = {
    {"load", kTagBasicData, RightKind::Edit},        {"load", kTagOpeningStock, RightKind::Edit},
    {"load", kTagOpeningCash, RightKind::Edit},      {"load", kTagOpeningReceivable, RightKind::Edit},
    {"load", kTagOpeningPayable, RightKind::Edit},   {"gen", kTagBasicData, RightKind::Edit},
    {"start", kTagStartAccount, RightKind::View},
    {"import", kTagImport, RightKind::View},
    {"check", kTagDataCheck, RightKind::View},       {"sql", kTagSqlConsole, RightKind::View},
};

bool mayRun(const QString& command)
{
    for (const CommandRight& r : kCommandRights) {
        // Rows for other commands and rights the user holds are skipped; the first missing right
        // shows the refusal and stops.
        if (command != QLatin1String(r.command) || HasRight(r.tag, r.kind))
            continue;
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
}

CliRegistration::CliRegistration(CliCommand c)
{
    registry().push_back(std::move(c));
}

const std::vector<CliCommand>& CliCommands()
{
    return registry();
}

int main(int argc, char** argv)
{
    KeepFilesPrivate();
    QCoreApplication app(argc, argv);
    ErrorGate gate;
    QTextStream out(stdout), err(&gate);
    // The previous handler is saved so quietAfterLoss can pass messages on to it.
    defaultHandler = qInstallMessageHandler(quietAfterLoss);
    // The listener flushes pending error text before shutting the gate, so whatever was said
    // before the loss still appears.
    SetConnectionLostListener([&] {
        err.flush();
        gate.shut();
    });
    // The exit of a command that ran: a lost connection is said once, and fails the command.
    const auto finish = [&](int rc) {
        out.flush();
        err.flush();
        if (!IsConnectionLost())
            return rc;
        // The loss message is written straight to stderr because the gate is shut by now.
        std::fprintf(stderr, "%s\n", ConnectionLostMessage().toUtf8().constData());
        return int(CliFailed);
    };
    SetPrompter(std::make_unique<CliPrompter>(err));
    QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--version")}) {
        out << "shangtong-cli " << ProgramVersion() << Qt::endl;
        return 0;
    }
    // The user defaults to "0000" and the password to the SHANGTONG_PASSWORD environment variable;
    // --password-file replaces the password later.
    CliContext ctx{QString(), QString(), QStringLiteral("0000"), qEnvironmentVariable("SHANGTONG_PASSWORD"), {}, out, err};
    QString passwordFile;
    // Global options come before the command name, and each one except --help and -h takes a
    // value.
    while (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))) {
        const QString opt = args.takeFirst();
        // Asked for, the usage is the answer: standard output, status 0.
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            PrintUsage(out);
            return CliOk;
        }
        if (args.isEmpty()) {
            PrintUsage(err);
            return CliUsage;
        }
        const QString val = args.takeFirst();
        if (opt == QLatin1String("--home")) ctx.home = val;
        else if (opt == QLatin1String("--account")) ctx.account = val;
        else if (opt == QLatin1String("--user")) ctx.user = val;
        else if (opt == QLatin1String("--password-file")) passwordFile = val;
        else {
            PrintUsage(err);
            return CliUsage;
        }
    }
    if (args.isEmpty()) {
        PrintUsage(err);
        return CliUsage;
    }
    if (args.first() == QLatin1String("help") && args.size() <= 2) {
        if (args.size() == 1) {
            PrintUsage(out);
            return CliOk;
        }
        return PrintCommandHelp(out, err, args.last());
    }
    if (!passwordFile.isEmpty()) {
        QFile f(passwordFile);
        if (!f.open(QIODevice::ReadOnly)) {
            err << "cannot read " << passwordFile << Qt::endl;
            return CliFailed;
        }
        // Only the first line is used, with any carriage return removed, so "secret\r\n" gives
        // "secret".
        ctx.password = QString::fromUtf8(f.readAll()).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    }
    AddProgramFolderFiller(&WriteProgramPages);
    AddProgramFolderFiller(&FillDemoAccountSet);
    // --home wins; otherwise ResolveAppPath picks the program folder.
    SetAppPath(ctx.home.isEmpty() ? ResolveAppPath({}) : ctx.home);
    const QString name = args.takeFirst();
    ctx.args = args;
    for (const CliCommand& c : registry()) {
        if (name != QLatin1String(c.name))
            continue;
        // Failing to open the account set or lacking a right goes through finish, so a lost
        // connection is still reported once.
        if (c.opensAccount && (!CliOpenAccount(ctx) || !mayRun(name)))
            return finish(CliFailed);
        const int rc = c.run(ctx);
        // On a usage error, main adds the command's own usage line to standard error.
        if (rc == CliUsage)
            PrintCommandUsage(err, c);
        return finish(rc);
    }
    PrintUsage(err);
    return CliUsage;
}
