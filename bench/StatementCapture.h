#pragma once

#include "CommandLinePsql.h"

#include <QString>
#include <QStringList>
#include <functional>

class Database;

// What the program sends a server for a piece of work, as SQL psql can run: the server logs
// every statement of the program's connection while the work runs, and each logged statement
// is read back with its bound values written in as quoted literals (the server infers their
// types from the statement as it did for the parameters).
class StatementCapture {
public:
    // `admin` may change the server's settings; `logFile` is where the server writes its log.
    StatementCapture(Database& db, const CommandLinePsql& admin, const QString& logFile, const QString& database);

    // The statements the work ran, in order; throws std::runtime_error with the server's
    // message when one of them failed.
    QStringList capture(const std::function<void()>& work);

private:
    void setLogging(bool on) const;
    // Runs a statement carrying the mark and waits until the log shows it; returns the log's
    // size just after it.
    qint64 markLog(const QString& mark);
    QString logBetween(qint64 start, qint64 end) const;

    Database& m_db;
    CommandLinePsql m_admin;
    QString m_logFile;
    QString m_database;
    int m_marks = 0;
};
