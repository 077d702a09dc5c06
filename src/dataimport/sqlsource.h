#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// Sources read through a database driver: another account set file of this program (SQLite,
// opened read-only) and ODBC data sources. Each call opens its own connection and closes it.
// Table names are taken only from the source's own list of tables and quoted by its driver.

struct SqlSourceSpec {
    QString driver;      // "QSQLITE" or "QODBC"
    QString database;    // the file, or the ODBC connection string or DSN
    bool readOnlySqlite = false;
    QString password;    // ODBC by DSN: given to the driver beside the name
};

ResultOf<QStringList> SqlSourceTables(const SqlSourceSpec& spec);
ResultOf<SourceTable> ReadSqlSourceTable(const SqlSourceSpec& spec, const QString& table, int maxRows = -1);
// The rows of one of the program's own statements on the source (sql from its constants).
ResultOf<SourceTable> ReadSqlSourceQuery(const SqlSourceSpec& spec, const QString& sql, const QVariantList& params,
                                         int maxRows = -1);

// The ODBC drivers installed on this system (the sections of odbcinst.ini).
QStringList InstalledOdbcDrivers();
// Whether Qt's ODBC driver is there at all.
bool QtOdbcAvailable();
// One value of an ODBC connection string, braced so that ; { } in it cannot add attributes.
QString OdbcValue(const QString& value);
