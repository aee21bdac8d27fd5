/*
 * Makes the backup job's schema and table when they are absent, then adds one run, so that a test
 * can choose how long ago a backup ended and whether it succeeded.
 */
#include "support/ServerBackupRecords.h"

#include "db/Database.h"

void recordServerBackup(Database& db, int hoursAgo, bool succeeded)
{
    // The job's table (src/server/chengchuan-server-backup), with the columns the program reads.
    db.executeScript(QStringLiteral("create schema if not exists chengchuan_backup;"
                                    "create table if not exists chengchuan_backup.runs (id bigserial primary key,"
                                    " finished_at timestamptz not null default now(), succeeded boolean not null,"
                                    " file_name text not null, detail text not null default '');"));
    // Counted back from the server's own clock: hoursAgo 30 gives a run that ended 30 hours before
    // now().
    db.execute(QStringLiteral("insert into chengchuan_backup.runs (finished_at, succeeded, file_name) "
                              "values (now() - ? * interval '1 hour', ?, 'P.mdb')"),
        { hoursAgo, succeeded });
}
