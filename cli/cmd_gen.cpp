// gen: a synthetic, consistent history posted through the posting engine.
#include "cli/cli.h"
#include "app/appstate.h"
#include "app/uiservices.h"
#include "routines/historygenerator.h"
#include <QElapsedTimer>

namespace {
// The progress bar of the command line: one line on standard error, rewritten in place.
class StderrProgress : public ProgressSink {
public:
    // The sink keeps a reference to the stream it writes to, so it must not outlive the context's
    // err stream; runGen removes it with SetProgressSink(nullptr) right after GenerateHistory
    // returns.
    explicit StderrProgress(QTextStream& err) : err_(err) {}
    void show(const QString& text, int maximum) override
    {
        text_ = text;
        max_ = maximum;
        // Restarting the timer here makes the seconds shown count from the start of this phase,
        // and step(0) draws the first line at once.
        timer_.start();
        step(0);
    }
    void step(int position) override
    {
        // A few times a second is enough for a person watching.
        if (position != 0 && position != max_ && timer_.elapsed() - shown_ < 250)
            return;
        // Recording when the line was last drawn limits redraws to one per 250 ms; position 0 and
        // the final position always draw, so the line ends on the true final count.
        shown_ = timer_.elapsed();
        const double s = timer_.elapsed() / 1000.0;
        // The carriage return moves back to the start of the line, so each redraw overwrites the
        // last; for example "bills" at 120 of 500 after 3270 ms prints "bills 120/500  3.3 s".
        err_ << '\r' << text_ << ' ' << position << '/' << max_ << QStringLiteral("  %1 s").arg(s, 0, 'f', 1);
        err_.flush();
    }
    void hide() override
    {
        // Ending the line here makes the next message start on a fresh line instead of after the
        // bar.
        err_ << Qt::endl;
    }

private:
    QTextStream& err_;
    QString text_;
    int max_ = 0;
    QElapsedTimer timer_;
    qint64 shown_ = 0;
};

// Fails on text that is not an integer or is below min; out is written even when the check fails.
bool number(const QString& text, qint64 min, qint64& out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok && out >= min;
}

int runGen(CliContext& ctx)
{
    HistoryOptions o;
    bool goods = false, partners = false, bills = false;
    // Options come as name and value pairs, so i advances by 2; a final name with no value is
    // caught by the check below.
    for (int i = 0; i < ctx.args.size(); i += 2) {
        const QString opt = ctx.args.at(i);
        qint64 v = 0;
        // Every value, --seed included, must be a whole number from 0 to 100000000; for example
        // "--goods -5" or "--goods 1e3" returns usage status before the option name is even looked
        // at.
        if (i + 1 >= ctx.args.size() || !number(ctx.args.at(i + 1), 0, v) || v > 100000000) {
            ctx.err << "gen: " << opt << " needs a whole number" << Qt::endl;
            return CliUsage;
        }
        // A separate flag records that each required option was given, because 0 is a valid count;
        // --seed needs no flag because it is optional.
        if (opt == QLatin1String("--goods")) o.goods = int(v), goods = true;
        else if (opt == QLatin1String("--partners")) o.partners = int(v), partners = true;
        else if (opt == QLatin1String("--bills")) o.bills = int(v), bills = true;
        else if (opt == QLatin1String("--seed")) o.seed = quint64(v);
        else {
            ctx.err << "gen: unknown option " << opt << Qt::endl;
            return CliUsage;
        }
    }
    if (!goods || !partners || !bills) {
        ctx.err << "gen: --goods, --partners and --bills are required" << Qt::endl;
        return CliUsage;
    }
    if (!App().CurrentUserIsAdmin) {
        ctx.err << "你没有此项操作的权限！" << Qt::endl;
        return CliFailed;
    }
    // The progress sink is installed only while GenerateHistory runs, and it is removed before the
    // result is checked, so a failed run also leaves no sink behind.
    SetProgressSink(std::make_unique<StderrProgress>(ctx.err));
    QElapsedTimer t;
    t.start();
    const HistoryResult r = GenerateHistory(o);
    SetProgressSink(nullptr);
    if (!r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "generated " << r.bills << " bills, " << r.lines << " lines over " << r.days << " days in "
            << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    return CliOk;
}

// true marks the command as needing an open account set, so main logs in and checks rights before
// runGen runs.
CliRegistration genCommand{{"gen", "--goods N --partners N --bills N [--seed S]", true, runGen}};
}
