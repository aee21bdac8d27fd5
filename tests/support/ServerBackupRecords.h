#pragma once

class Database;

// Writes an outcome into the record the server's nightly backup job keeps (made when missing),
// as the job does at the end of each run. On the test server only.
void recordServerBackup(Database& db, int hoursAgo, bool succeeded);
