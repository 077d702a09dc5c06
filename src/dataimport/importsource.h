#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// Where imported rows come from ("选择源数据库"): a spreadsheet (.xlsx, .xls or .ods), a text table
// (.csv), an Access database, another account set file of this program (or its backup), a
// SQL Server database or any other ODBC data source. Access and SQL Server are read through
// Qt's ODBC driver and the system's ODBC driver for them.
struct ImportSource {
    enum Kind { None, Excel, Csv, Access, AccountSet, SqlServer, Odbc };
    Kind kind = None;
    QString file;       // Excel, Csv, Access, AccountSet
    QString password;   // Access, SqlServer
    QString server;     // SqlServer host
    QString database;   // SqlServer database
    QString user;       // SqlServer login
    QString dataSource; // Odbc: a DSN name or a full connection string (OdbcImportSource)

    bool isEmpty() const { return kind == None; }
    QString describe() const; // for the dialog's source line
};

// An ODBC data source as the user names it: a DSN of the ODBC settings (odbc.ini, ~/.odbc.ini or
// $ODBCINI, as isql finds it), or a whole connection string (text with "="). Refused when a DSN
// name holds characters ODBC does not allow in one.
ResultOf<ImportSource> OdbcImportSource(const QString& nameOrConnectionString, const QString& password);

// The kind a file is read as, by its extension (xlsx/xls/ods, csv/txt, mdb/accdb, DAT/RBAK);
// None for anything else.
ImportSource ImportSourceForFile(const QString& path);

// Why a kind of source cannot be read on this system (its ODBC driver is not installed),
// empty when it can.
QString SourceUnavailableReason(ImportSource::Kind kind);

// The tables of a source (the sheets of a workbook; a text file has one, named after it).
ResultOf<QStringList> SourceTableNames(const ImportSource& source);
// One table of the source, read as the options say (header row and encoding apply to
// spreadsheets and text tables; a database table's columns are its fields).
ResultOf<SourceTable> ReadSourceTable(const ImportSource& source, const QString& table, const SourceReadOptions& options = {});
inline ResultOf<SourceTable> ReadSourceTable(const ImportSource& source, const QString& table, int maxRows)
{
    SourceReadOptions o;
    o.maxRows = maxRows;
    return ReadSourceTable(source, table, o);
}
