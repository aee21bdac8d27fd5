#pragma once

#include "base/Clock.h"

#include <QDate>
#include <QString>

class Database;
class ProgramFolder;

// The backup written when the program ends, if the settings ask for it ("退出软件时，自动存盘。").
struct ExitBackupResult {
    bool wanted = false; // the setting is on
    QString file; // the day's backup file
    QString error; // empty on success
};

class ExitBackup {
public:
    static ExitBackupResult run(Database& db, const ProgramFolder& folder, const QDate& today = Clock::today());
};
