#pragma once

#include <QString>

class Database;

// The few settings of `baseset` the main window reads and writes.
struct MainWindowSettings {
    QString title; // organisation name
    int leftWidth = 200;
    QString picPath; // "123" = the delivered picture

    // Throws DbError.
    static MainWindowSettings load(Database& db);
    static void saveLeftWidth(Database& db, int width);
};
