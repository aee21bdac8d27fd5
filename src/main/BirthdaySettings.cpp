/*
 * Loads, checks and stores the birthday reminder's settings; save does not call check, so callers
 * have to do that first.
 */
#include "main/BirthdaySettings.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"

BirthdaySettings BirthdaySettings::load(Database& db)
{
    BirthdaySettings s;
    Statement row = db.prepare(QStringLiteral("select IsBirth, AlerDays from baseset order by id limit 1"));
    // With no row in the table the defaults stand: switched off, 7 days.
    if (row.next()) {
        s.enabled = row.integer(0) != 0;
        s.days = int(row.integer(1));
    }
    return s;
}

std::optional<QString> BirthdaySettings::check() const
{
    if (enabled && days <= 0)
        return QStringLiteral("设置的提前提醒天数至少为1天！");
    return std::nullopt;
}

void BirthdaySettings::save(Database& db) const
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    // Without a where clause this updates whatever baseset holds and inserts nothing.
    db.execute(QStringLiteral("update baseset set IsBirth=?, AlerDays=?"), { int(enabled), days });
}
