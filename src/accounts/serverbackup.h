#pragma once
#include "app/result.h"
#include <QString>

// Backups of server account sets with PostgreSQL's own tools: pg_dump in its custom format,
// pg_restore back into the set's database. Both run as programs of their own with an argument
// list (never a shell line); the server, database and user reach them through libpq's
// environment (PGHOST, PGDATABASE ...), the password through PGPASSWORD or ~/.pgpass as for the
// program itself.

// Whether the file begins as a pg_dump custom-format archive does.
bool IsServerBackupFile(const QString& file);

// Writes a custom-format dump of the server set at location to target (which must not exist).
Result DumpServerAccountSet(const QString& location, const QString& target);

// Whether the archive holds every table of an account set (read with pg_restore --list).
Result CheckServerBackupFile(const QString& file);

// Replaces the tables of the server set at location with the archive's, in one transaction of
// the server: either the whole backup is in place or the books are as they were. The caller
// holds the write lock, so no workstation posts meanwhile.
Result RestoreServerAccountSet(const QString& backup, const QString& location);
