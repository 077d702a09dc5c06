#pragma once
#include <QString>
#include <gtest/gtest.h>

// A PostgreSQL server for the tests, named by SHANGTONG_PG_URL (a server location such as
// postgresql://localhost:5432/postgres) or by libpq's own PGHOST / PGSERVICE variables (as
// pg_virtualenv sets them). Without one, server tests skip with a notice.
bool PgServerAvailable();
// The location of the server's maintenance database, from which scratch databases are made.
QString PgAdminLocation();

// Whether the suite runs its account-set tests on the server (SHANGTONG_TEST_ENGINE=postgres):
// the program-folder fixture then puts the account connection on a scratch database.
bool TestsRunOnServer();

// A database of its own for one test, dropped (with every connection to it) on destruction.
class ScratchDatabase {
public:
    ScratchDatabase() = default;
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    // Makes the database (empty), or gives false with the server's reason.
    bool create(QString* error = nullptr);
    // Makes it and the account set's tables in it.
    bool createAccountSet(QString* error = nullptr);
    void drop();
    QString name() const { return name_; }
    QString location() const; // postgresql://…/<name>, without a password

private:
    QString name_;
};

#define SKIP_WITHOUT_PG()                                                                            \
    do {                                                                                             \
        if (!PgServerAvailable())                                                                    \
            GTEST_SKIP() << "no PostgreSQL server: set SHANGTONG_PG_URL or PGHOST to run this test"; \
    } while (0)
