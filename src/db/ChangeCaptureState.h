#pragma once

#include "db/ChangeCapture.h"

// What a connection's change capture knows; shared by the engines' captures in src/db.
struct ChangeCapture::State {
    Options options;
    QString kind;
    qint64 group = 0;
    QString now; // one time for all entries of a transaction
    bool paused = false;
    // On a server: what the session was last told (ServerCapture).
    QStringList told;
    bool newGroup = false;
    bool toldInTransaction = false;
    bool telling = false;
};

// The clock of every capture without one of its own; empty: the system's.
std::function<QDateTime()>& changeDefaultClock();
// One time for all entries of a transaction, taken at its first entry.
const QString& changeEntryTime(ChangeCapture::State& state);
