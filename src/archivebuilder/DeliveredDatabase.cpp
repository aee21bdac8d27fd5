/*
 * Turns the settings and the program's catalogues into the plain values ArchiveBuilder takes, and
 * passes them on. content() does the gathering for both build functions; createTables() needs only
 * the right columns.
 */
#include "archivebuilder/DeliveredDatabase.h"

#include "access/PasswordHash.h"
#include "archivebuilder/ArchiveBuilder.h"
#include "base/FieldCatalogue.h"
#include "base/RightCatalogue.h"
#include "settings/AppSettings.h"

#include <stdexcept>

DeliveredContent DeliveredDatabase::content(const AppSettings& settings)
{
    // Only this test trims: the password is hashed exactly as the settings give it, outer blanks
    // included.
    if (settings.initialPassword.trimmed().isEmpty())
        throw std::runtime_error("the settings file gives no initial administrator password");
    DeliveredContent content;
    content.rightColumns = RightCatalogue::columns();
    content.administratorPasswordHash = PasswordHash::hash(settings.initialPassword);
    content.organisationTitle = settings.organisationTitle;
    for (const FieldDef* field : FieldCatalogue::captionFields())
        content.captions.append({ QLatin1String(field->column), QString::fromUtf8(field->caption), field->renamable });
    // The catalogue's order is kept, and ArchiveBuilder numbers the grid positions from it.
    for (const FieldDef* field : FieldCatalogue::gridFields())
        content.gridColumns.append({ QLatin1String(field->column), QString::fromUtf8(field->caption), field->gridWidth,
            field->shownByDefault });
    return content;
}

void DeliveredDatabase::build(const QString& path, const AppSettings& settings)
{
    // content() is evaluated before the builder starts, so a missing password throws before the
    // path is looked at. The key must already be in the settings, where makedb puts it.
    ArchiveBuilder::build(path, settings.databaseKey, content(settings));
}

void DeliveredDatabase::buildOnServer(Database& db, const AppSettings& settings)
{
    ArchiveBuilder::buildOnServer(db, content(settings));
}

void DeliveredDatabase::createTables(Database& db)
{
    ArchiveBuilder::createTables(db, RightCatalogue::columns());
}
