#pragma once

#include <QString>
#include <memory>

class AppContext;
class ProgramFolder;

// Opens the program folder's archive as openArchive does, connecting to the server with
// a password typed at start. The password serves the connections to that archive only: the
// settings the context keeps hold none. Throws DbError (ServerPasswordNeeded when refused).
std::unique_ptr<AppContext> openWithServerPassword(const ProgramFolder& folder, const QString& password);

// Opens the server archive the settings name as the operator's own role, with the password he
// typed at the login. Throws DbError (ServerPasswordNeeded when the server refused it).
std::unique_ptr<AppContext> openAsOperator(const ProgramFolder& folder, const QString& name, const QString& password);
