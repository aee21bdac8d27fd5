#pragma once

#include <QByteArray>
#include <QString>

// The file the office's server command hands out: where the shared archive is (host, port,
// database), the program's account name and the office's root certificate in PEM. It holds no
// password.
struct ServerConnectionFile {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QByteArray rootCertificate; // PEM

    // Throws std::runtime_error with a Chinese text naming the line that is wrong.
    static ServerConnectionFile read(const QString& path);
    static ServerConnectionFile parse(const QByteArray& text);
};
