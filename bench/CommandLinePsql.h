#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <vector>

// The baseline for work on a server: psql connected to the same database the same way (TLS,
// the server's certificate and name checked), running the same SQL. One session runs the
// statements several times with psql's own timer; rows go to /dev/null.
class CommandLinePsql {
public:
    explicit CommandLinePsql(const ServerAddress& address);

    static bool available();
    // The same server, another database.
    CommandLinePsql on(const QString& database) const;

    // One list of statements per run; each run's time is the sum of its statements' times in
    // seconds. Throws std::runtime_error with psql's message when a statement fails.
    std::vector<double> time(const std::vector<QStringList>& runs) const;
    std::vector<double> time(const QStringList& statements, int runs) const;
    // Runs statements one after another, each in a transaction of its own, untimed (stops at
    // the first that fails).
    void execute(const QStringList& statements) const;

private:
    QString run(const QString& script) const;
    QString connectionString() const;

    ServerAddress m_address;
};
