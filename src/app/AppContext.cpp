/*
 * Opens an archive and keeps its folder, settings, connection and session together in one context.
 * Both openers go through openWith, which brings the database up to date before the context takes
 * ownership of the connection. From then on change capture reads the operator out of the context's
 * own session. The context can be reached through instance() only after setInstance has registered
 * it, and registering passes no ownership.
 */
#include "app/AppContext.h"
#include "app/ServerPasswordOpen.h"

#include "access/RightCatalogue.h"
#include "access/Rights.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/SchemaUpgrade.h"
#include "maintenance/ArchiveRekey.h"

#include <QFileInfo>
#include <QSysInfo>
#include <stdexcept>

namespace {
AppContext* gInstance = nullptr;

// Every write through the connection is recorded with the operator logged in at that moment.
void installChangeCapture(Database* db, const Session& session)
{
    // The lambda keeps a reference to the session, not a copy of the name, so a change of operator
    // needs no new install. The session must therefore outlive the capture. A null db is skipped,
    // since replaceDatabase may pass one.
    if (db)
        ChangeCapture::install(*db,
            { [&session] { return session.CurrentOperator; }, QSysInfo::machineHostName(), {},
                RightCatalogue::columnSpellings() });
}

std::unique_ptr<AppContext> openWith(const ProgramFolder& folder, const QString& password)
{
    AppSettings settings = AppSettings::load(folder.settingsFile());
    settings.server.password = password;
    auto db = settings.server.isSet() ? Database::openServer(settings.server) : ArchiveRekey::open(folder);
    // The connection is open by now, and the context is built from these settings below, so the
    // password must be gone before that.
    settings.server.password.clear();
    settings.databaseKey = db->key();
    SchemaUpgrade::apply(*db);
    DerivedData::ensure(*db);
    return std::make_unique<AppContext>(folder, settings, std::move(db));
}
} // namespace

std::unique_ptr<AppContext> openWithServerPassword(const ProgramFolder& folder, const QString& password)
{
    return openWith(folder, password);
}

AppContext::AppContext(const ProgramFolder& folder, const AppSettings& settings, std::unique_ptr<Database> db)
    : m_folder(folder)
    , m_settings(settings)
    , m_db(std::move(db))
{
    // The parameter db has been moved from and is null here, so the member has to be passed.
    installChangeCapture(m_db.get(), m_session);
}

AppContext::~AppContext()
{
    // Destroying a context that is not the registered one leaves the registered one in place.
    if (gInstance == this)
        gInstance = nullptr;
}

std::unique_ptr<AppContext> AppContext::open(const ProgramFolder& folder)
{
    return openWith(folder, {});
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
    // m_db is null after replaceDatabase(nullptr), until another database is put in.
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
        // As in openWith, this runs before change capture is installed on the new connection.
        SchemaUpgrade::apply(*db);
        DerivedData::ensure(*db);
    }
    m_db = std::move(db);
    installChangeCapture(m_db.get(), m_session);
}

bool AppContext::hasRight(const QString& column)
{
    return operatorHasRight(db(), m_session.CurrentOperator, column);
}

bool hasRight(const QString& column)
{
    return app().hasRight(column);
}
