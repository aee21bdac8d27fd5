/*
 * Loads the organisation's texts from the settings row and writes the editable ones back inside a
 * change scope.
 */
#include "maintenance/OrganisationInfo.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"

OrganisationInfo OrganisationInfo::load(Database& db)
{
    OrganisationInfo info;
    Statement row = db.prepare(QStringLiteral("select Title, fr, yx, dh, cz, dz, jj from baseset order by id limit 1"));
    // Without a settings row the caller gets empty texts, not an error.
    if (!row.next())
        return info;
    info.title = row.text(0);
    info.fr = row.text(1);
    info.yx = row.text(2);
    info.dh = row.text(3);
    info.cz = row.text(4);
    info.dz = row.text(5);
    info.jj = row.text(6);
    return info;
}

void OrganisationInfo::save(Database& db) const
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    // There is no where clause: the statement relies on baseset holding a single row.
    db.execute(QStringLiteral("update baseset set fr=?, yx=?, dh=?, cz=?, dz=?, jj=?"), { fr, yx, dh, cz, dz, jj });
}
