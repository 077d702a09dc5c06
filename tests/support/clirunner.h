#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class QProcess;

// Runs the built shangtong-cli on a program folder of its own in a temporary directory.
class CliRunner {
public:
    struct Run {
        int code = -1;
        QString out;
        QString err;
    };
    CliRunner();
    bool available() const; // the program is built
    QString home() const { return home_; }
    Run run(QStringList args, const QString& password = QString()) const;
    // Starts the program without waiting, for runs side by side; finish() collects it (bounded).
    std::unique_ptr<QProcess> start(QStringList args, const QString& password = QString()) const;
    static Run finish(QProcess& p, int timeoutMs = 60000);
    // The rows of a read-only query, without the header line, trimmed.
    QString sql(const QString& query) const;
    // Writes a file beside the program folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& text) const;
    // Runs a statement straight on the default account set file, as another program would.
    bool execOnAccountSet(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString program_;
    QString home_;
};

// A test on the command-line program with its own program folder, and short forms of the runs.
class CliProgramTest : public ::testing::Test {
protected:
    using Run = CliRunner::Run;
    Run cli(const QStringList& args) { return runner.run(args); }
    QString file(const char* name, const char* text) { return runner.writeFile(QLatin1String(name), text); }
    QString sql(const char* query) { return runner.sql(QString::fromUtf8(query)); }
    CliRunner runner;
};
