/*
 * Reads the main window's title, left width and picture path from the first baseset row, and
 * stores the width alone.
 */
#include "main/MainWindowSettings.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"

MainWindowSettings MainWindowSettings::load(Database& db)
{
    MainWindowSettings settings;
    Statement row = db.prepare(QStringLiteral("select Title, left_width, PicPath from baseset order by id limit 1"));
    if (row.next()) {
        settings.title = row.text(0);
        // A null width keeps the default of 200, whereas a stored 0 is taken as 0.
        if (!row.isNull(1))
            settings.leftWidth = int(row.integer(1));
        settings.picPath = row.text(2);
    }
    return settings;
}

void MainWindowSettings::saveLeftWidth(Database& db, int width)
{
    ChangeScope changeScope(db, ChangeKind::Parameters);
    db.execute(QStringLiteral("update baseset set left_width=?"), { width });
}
