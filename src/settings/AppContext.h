#pragma once

#include "base/Session.h"
#include "settings/AppSettings.h"
#include "settings/ProgramFolder.h"

#include <memory>

class Database;

// What the whole run shares: the program folder, the delivered settings, the one database
// connection and the session values. The program makes one at start-up; tests make their own.
class AppContext {
public:
    AppContext(const ProgramFolder& folder, const AppSettings& settings, std::unique_ptr<Database> db);
    ~AppContext();

    static AppContext& instance();
    static bool exists();
    static void setInstance(AppContext* context);

    const ProgramFolder& folder() const;
    const AppSettings& settings() const;
    Database& db();
    Session& session();

    // Replaces the connection (restore reopens the database) or drops it (nullptr); the
    // settings' databaseKey follows the new connection's key.
    void replaceDatabase(std::unique_ptr<Database> db);

private:
    ProgramFolder m_folder;
    AppSettings m_settings;
    std::unique_ptr<Database> m_db;
    Session m_session;
};

// Shorthands for windows and commands.
inline AppContext& app()
{
    return AppContext::instance();
}
