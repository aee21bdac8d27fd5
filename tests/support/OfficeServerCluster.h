#pragma once

#include "db/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A cluster made by the office's server command in a scratch folder, on a free port of
// 127.0.0.1, run by the unprivileged postgres user (the suite runs as root). Stopped when the
// object goes.
class OfficeServerCluster {
public:
    // name: the server's name the command is given (its certificate carries it and 127.0.0.1).
    explicit OfficeServerCluster(const QString& name = QStringLiteral("localhost"));
    ~OfficeServerCluster();

    struct Run {
        int exitCode = -1;
        QString output;
        QString errors;
    };
    // The command for the database, with the cluster's own options and the extra ones.
    Run command(const QStringList& extra = {}, const QString& database = QStringLiteral("renshi"));
    // The command's backup or restore (arguments first) on this cluster's database.
    Run subcommand(const QStringList& arguments, const QString& database = QStringLiteral("renshi"));
    // SQL as the server's superuser over its local socket; true when it ran.
    bool superuserSql(const QString& sql, const QString& database = QStringLiteral("postgres"));
    void stop();
    bool start();

    int port() const;
    QString folder() const;
    QString adminFile(const QString& name) const;
    QString connectionFile(const QString& database = QStringLiteral("renshi")) const;
    QString secret(const QString& database, const QString& name) const;
    // The address a clerk's program gets from the connection file, with the account's password.
    ServerAddress clerkAddress(const QString& database = QStringLiteral("renshi"));
    QString scratch(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_name;
    int m_port = 0;
};
