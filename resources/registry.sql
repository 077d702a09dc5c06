-- The account registry (Logindb.DAT): registered account sets and the backup history.
CREATE TABLE IF NOT EXISTS AccountInfo (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  DBName TEXT, CoName TEXT, SerName TEXT, UserName TEXT DEFAULT 'Admin', PWL TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS ixAccountInfoName ON AccountInfo(DBName);
CREATE TABLE IF NOT EXISTS AccountBackup (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BackDate TEXT, FilePath TEXT
);
