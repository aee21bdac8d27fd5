#pragma once

#include <QString>

class Database;

// Makes the archive refuse one kind of write with a message, on either engine, so that a test
// sees a write fail half-way. `event` is "insert", "update", "delete" or "update of <column>";
// `condition` (may be empty) speaks of new.<column> or old.<column>. The trigger is named
// `name`; everything comes from the test's own fixed texts.
void refuseWrites(Database& db, const QString& name, const QString& table, const QString& event, const QString& message,
    const QString& condition = {});
