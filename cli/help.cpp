/*
 * Prints the command line's help texts: the general usage with every registered command, a single
 * command's usage line, and help for one command that adds its summary and, for report, the report
 * codes. Commands come from CliCommands(), so they are listed in registration order. A summary is
 * found by command name in a fixed table, and a command missing from that table prints an empty
 * summary line. Help for an unknown name prints an error and the general usage on the error stream
 * and returns usage status.
 */
#include "cli/cli.h"

namespace {
// One line per command for `help COMMAND`, in the words of the manual page.
struct Summary {
    const char* command;
    const char* text;
};
// Searched linearly by command name, so the order of entries only matters for reading.
constexpr Summary kSummaries[] = {
    {"init", "creates and fills the program folder when it does not exist; otherwise checks it"},
    {"accounts", "lists the registered account sets: name, company, file (tab-separated)"},
    {"create-account", "registers a new account set made from the template, or in an empty PostgreSQL database"},
    {"load", "adds or updates master data and opening data"},
    {"start", "starts the account set from its opening stock and balances"},
    {"post", "saves bills through the posting engine; prints TYPE ID NUMBER per bill"},
    {"reverse", "red-reverses a posted bill; prints the reversal's TYPE ID NUMBER"},
    {"copy", "copies a bill as a draft; prints the copy's TYPE ID NUMBER"},
    {"check", "the data check: integrity, stock ledger, goods totals, balances"},
    {"sql", "administrators only: runs one read-only query; prints tab-separated rows"},
    {"backup", "backs the account set up to FILE (default Backup/<name><date>.RBAK)"},
    {"restore", "puts a backup in place of the account set"},
    {"compact", "rebuilds the account set file in place, smaller"},
    {"close-month", "closes a month; prints ID FROM TO"},
    {"reopen-month", "undoes the latest month closing"},
    {"close-year", "year closing: balances and stock become the new opening, every bill is removed"},
    {"reverse-opening", "takes the account set back to before its start"},
    {"report", "runs one report of the report center; prints a header line and one line per row"},
    {"bills", "lists saved bills: TYPE ID NUMBER DATE PARTNER TOTAL MODE"},
    {"export-bills", "writes the listed bills as the bill query center's exchange files"},
    {"import-bills", "adds the bills of an exchange file as drafts"},
    {"import", "imports goods, customers or suppliers from .xlsx, .xls, .csv or another account set"},
    {"gen", "fills a new account set with a synthetic history for trials and benchmarks"},
};

// Returns an empty string for a command with no entry.
QString summaryOf(const char* command)
{
    for (const Summary& s : kSummaries)
        if (qstrcmp(s.command, command) == 0)
            return QString::fromUtf8(s.text);
    return QString();
}

}

void PrintCommandUsage(QTextStream& s, const CliCommand& c)
{
    // A command with an empty usage string, such as reopen-month, gets no trailing space after its
    // name.
    s << "usage: shangtong-cli [OPTIONS] " << c.name << (c.usage[0] ? " " : "") << c.usage << Qt::endl;
}

void PrintUsage(QTextStream& s)
{
    s << "usage: shangtong-cli [--home DIR] [--account NAME] [--user CODE] [--password-file FILE] COMMAND [ARGS]\n"
         "       shangtong-cli --version | --help | help COMMAND\n"
         "commands:\n";
    for (const CliCommand& c : CliCommands())
        s << "  " << c.name << (c.usage[0] ? " " : "") << c.usage << "\n";
    s.flush();
}

int PrintCommandHelp(QTextStream& out, QTextStream& err, const QString& name)
{
    for (const CliCommand& c : CliCommands()) {
        if (name != QLatin1String(c.name))
            continue;
        PrintCommandUsage(out, c);
        out << summaryOf(c.name) << "\n";
        // The codes are what the command takes; completion reads them from here.
        if (name == QLatin1String("report")) {
            out << "codes:\n";
            // Passing false lists every code without checking rights, since help runs before any
            // account set is opened or user logged in.
            PrintReportCodes(out, QStringLiteral("  "), false);
        }
        out.flush();
        return CliOk;
    }
    err << "unknown command: " << name << "\n";
    PrintUsage(err);
    // An unknown name is a usage error, so the general usage goes to the error stream.
    return CliUsage;
}

