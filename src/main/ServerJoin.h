#pragma once

#include <QString>

class ProgramFolder;
struct ServerAddress;
struct ServerConnectionFile;

// What a clerk sees of a server's archive before switching to it.
struct JoinedArchive {
    QString organisation;
    int headCount = 0;
    bool operatorSignIn = false; // each operator signs in to it as his own role
};

// Joining a server's archive from a connection file, and going back to the local file. The
// program's settings decide which archive opens at the next start; the local file stays as it is.
namespace ServerJoin {
// Connects as the file says (encrypted, the server's certificate and name checked) with the
// program account's password and reads the organisation and the head count. Throws DbError:
// ServerConnectFailed with its reason, ServerPasswordNeeded for a wrong password.
JoinedArchive check(const ServerConnectionFile& link, const QString& password);
// Keeps the root certificate beside the settings, the password in a password file of the
// program's (mode 600) when remember is set, and the [server] section. Where operators sign in
// as themselves no password is kept at all. Throws std::runtime_error.
void join(const ProgramFolder& folder, const ServerConnectionFile& link, const QString& password, bool remember,
    bool operatorSignIn = false);
// Removes the [server] section: the next start opens the local file.
void leave(const ProgramFolder& folder);
// "服务器档案：host/database", or "本机档案：" and the file's name (the folder is in its tooltip).
QString describe(const ServerAddress& server, const QString& localFile);
// The line of the server client's password file (pgpass) for this address and password.
QString passwordLine(const ServerConnectionFile& link, const QString& password);
} // namespace ServerJoin
