#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The baseline for database work: the sqlcipher command line running the same SQL on the same
// file. One session opens the file with the key (fed on stdin), pays the key derivation once,
// then runs the statements several times with the shell's own timer; rows go to /dev/null.
class CommandLineSql {
public:
    CommandLineSql(const QString& databaseFile, const QString& key);

    static bool available();

    // One list of statements per run; each run's time is the sum of its statements' times
    // in seconds. Throws std::runtime_error with the shell's message when a statement fails.
    std::vector<double> time(const std::vector<QStringList>& runs) const;
    std::vector<double> time(const QStringList& statements, int runs) const;
    // Runs statements one after another, untimed (stops at the first that fails).
    void execute(const QStringList& statements) const;
    // The first column of the first row of a query, as text.
    QString scalar(const QString& sql) const;

private:
    QString run(const QString& script) const;

    QString m_file;
    QString m_key;
};
