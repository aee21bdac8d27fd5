/*
 * Opens an archive either with an optional typed server password or as the operator's own server
 * role. Both ways load the settings, connect, upgrade the structure, ensure the derived data and
 * then hand the connection to a new AppContext. Only the first can end up at the local file, when
 * the settings name no server.
 */
#include "app/ArchiveOpening.h"
#include "app/ServerPasswordOpen.h"

#include "db/Database.h"
#include "db/DerivedData.h"
#include "db/OperatorLogins.h"
#include "db/SchemaUpgrade.h"
#include "maintenance/ArchiveRekey.h"
#include "settings/AppContext.h"
#include "settings/AppSettings.h"
#include "settings/ProgramFolder.h"

std::unique_ptr<AppContext> openWithServerPassword(const ProgramFolder& folder, const QString& password)
{
    AppSettings settings = AppSettings::load(folder.settingsFile());
    settings.server.password = password;
    auto db = settings.server.isSet() ? Database::openServer(settings.server) : ArchiveRekey::open(folder);
    // Cleared after the connection has used it and before the context is built from these
    // settings.
    settings.server.password.clear();
    settings.databaseKey = db->key();
    SchemaUpgrade::apply(*db);
    DerivedData::ensure(*db);
    return std::make_unique<AppContext>(folder, settings, std::move(db));
}

std::unique_ptr<AppContext> openAsOperator(const ProgramFolder& folder, const QString& name, const QString& password)
{
    AppSettings settings = AppSettings::load(folder.settingsFile());
    auto db = Database::openServer(OperatorLogins::addressOf(settings.server, name, password));
    SchemaUpgrade::apply(*db);
    DerivedData::ensure(*db);
    return std::make_unique<AppContext>(folder, settings, std::move(db));
}

std::unique_ptr<AppContext> openArchive(const ProgramFolder& folder)
{
    return openWithServerPassword(folder, {});
}
