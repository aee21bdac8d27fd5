#pragma once

#include "db/ChangeCaptureState.h"

#include <memory>

struct sqlite3;

// The file's change capture: functions of the connection carry the session's values
// (operator, computer, kind, pause, clock) into temporary triggers made from each recorded
// table's columns as the file has them.
class FileCapture {
public:
    // Registers the functions and (re)makes the triggers. Throws DbError.
    static std::shared_ptr<ChangeCapture> install(Database& db, sqlite3* handle, ChangeCapture::Options options);
    static void startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash);
    // The column that names a row of a table without an employee number, among its columns.
    static QString labelColumn(const QString& table, const QStringList& columns);
    // The text a NULL stands for in an entry's seal.
    static QChar nullMark();
};
