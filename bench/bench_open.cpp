// Opening the account set, measured from process start: the desktop program started offscreen
// logs the administrator in (SHANGTONG_AUTOLOGIN), initialises the account set, shows the
// main window and leaves (SHANGTONG_QUIT_AFTER_START). The command line's login and
// initialisation (a one-row query) is measured beside it. Peak memory is the child's.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// The parent's environment, copied into each child before the extra variables are appended.
extern char** environ;

namespace {
// ok holds only for a normal exit with status 0; seconds runs from just before the spawn until the
// child is reaped.
struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// The char pointers point into args and the local env strings, which stay alive until posix_spawn
// has copied them.
Run spawnAndWait(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null, so the window titles printed under
    // SHANGTONG_QUIT_AFTER_START stay out of the benchmark's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // argv[0] is used as a path with no PATH search; if the spawn fails, the Run stays not ok and
    // the benchmark stops.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        struct rusage u {};
        // wait4 also returns the child's resource use, which is where the peak memory comes from.
        if (wait4(pid, &status, 0, &u) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
            run.peakMb = u.ru_maxrss / 1024.0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

std::string program(const char* name)
{
    // Looks for the program in the folder above the benchmark's own.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QLatin1String(name)).toStdString();
}

void measure(benchmark::State& state, bool desktop)
{
    const int bills = int(state.range(0));
    const QString home = CachedBooks(bills);
    const std::string exe = program(desktop ? "shangtong" : "shangtong-cli");
    if (home.isEmpty() || !QFileInfo(QString::fromStdString(exe)).isExecutable()) {
        state.SkipWithError("books or program missing");
        return;
    }
    // The command line gets a one-row query after --home; the desktop program gets only the
    // folder.
    std::vector<std::string> args{exe, "--home", home.toStdString()};
    if (!desktop) {
        args.push_back("sql");
        args.push_back("SELECT 1");
    }
    // Both programs get the same three variables.
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "SHANGTONG_AUTOLOGIN=0000", "SHANGTONG_QUIT_AFTER_START=1"};
    std::vector<double> s;
    double peak = 0;
    for (auto _ : state) {
        const Run r = spawnAndWait(args, env);
        if (!r.ok) {
            state.SkipWithError("the program did not start and leave cleanly");
            return;
        }
        s.push_back(r.seconds);
        // Memory reports the largest peak across all rounds, while time reports the median.
        peak = std::max(peak, r.peakMb);
        state.SetIterationTime(r.seconds);
    }
    state.counters["child_peak_MB"] = peak;
    RecordFigure(desktop ? "desktop: start, login, first window, median" : "command line: start, login, init, median", bills,
                 Median(s) * 1000, "ms", desktop && bills >= 100000 ? "< 1000 ms" : "");
    RecordFigure(desktop ? "desktop: peak memory of the process" : "command line: peak memory of the process", bills, peak, "MB",
                 desktop && bills >= 100000 ? "< 150 MB" : "");
}

void OpenDesktop(benchmark::State& state) { measure(state, true); }
void OpenCommandLine(benchmark::State& state) { measure(state, false); }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes()) {
        benchmark::RegisterBenchmark("OpenDesktop", OpenDesktop)->Arg(bills)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OpenCommandLine", OpenCommandLine)->Arg(bills)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Opening the account set");
}
