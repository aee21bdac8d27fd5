/*
 * Holds the connection, settings and session of a run and hands them out through one registered
 * instance, which it does not own. Each connection that comes in, at construction or through
 * replaceDatabase(), gets change capture tied to this object's session.
 */
#include "settings/AppContext.h"

#include "base/RightCatalogue.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/SchemaUpgrade.h"

#include <QFileInfo>
#include <QSysInfo>
#include <stdexcept>

namespace {
AppContext* gInstance = nullptr;

// Every write through the connection is recorded with the operator logged in at that moment.
void installChangeCapture(Database* db, const Session& session)
{
    // The session is captured by reference, so a later login changes the operator recorded without
    // a new install; the session must therefore stay at its address.
    if (db)
        ChangeCapture::install(*db,
            { [&session] { return session.CurrentOperator; }, QSysInfo::machineHostName(), {},
                RightCatalogue::columnSpellings() });
}

} // namespace

AppContext::AppContext(const ProgramFolder& folder, const AppSettings& settings, std::unique_ptr<Database> db)
    : m_folder(folder)
    , m_settings(settings)
    , m_db(std::move(db))
{
    installChangeCapture(m_db.get(), m_session);
}

AppContext::~AppContext()
{
    // A context that was never registered, or has been replaced, leaves the registered one alone.
    if (gInstance == this)
        gInstance = nullptr;
}

AppContext& AppContext::instance()
{
    if (!gInstance)
        throw std::logic_error("no application context");
    return *gInstance;
}

bool AppContext::exists()
{
    return gInstance != nullptr;
}

void AppContext::setInstance(AppContext* context)
{
    gInstance = context;
}

const ProgramFolder& AppContext::folder() const
{
    return m_folder;
}

const AppSettings& AppContext::settings() const
{
    return m_settings;
}

Database& AppContext::db()
{
    // Reached after replaceDatabase(nullptr), until another connection is set.
    if (!m_db)
        throw DbError(QStringLiteral("数据库连接已关闭"));
    return *m_db;
}

Session& AppContext::session()
{
    return m_session;
}

void AppContext::replaceDatabase(std::unique_ptr<Database> db)
{
    if (db)
        m_settings.databaseKey = db->key();
    // A restored file may come from an earlier version or from before the derived structures.
    if (db) {
        SchemaUpgrade::apply(*db);
        DerivedData::ensure(*db);
    }
    // Capture is installed after the upgrade above, on the connection now held; for nullptr it
    // does nothing.
    m_db = std::move(db);
    installChangeCapture(m_db.get(), m_session);
}
