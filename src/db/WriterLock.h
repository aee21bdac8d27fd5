#pragma once

class Database;

// On a server: the one lock that writers take at the start of every write transaction
// (a lock on the archive's table writer_lock, let go at commit or rollback; only the roles that
// may change its rows, the program's, can take it), so that check-then-write
// sequences of several clerks run one after the other. Readers never take it. A writer that
// cannot have it within the wait is refused with the engine's lock error, which the server
// connection words "其他操作员正在保存，请稍后再试。", or, when the holder's program named its
// operator, "张三（PC-01）正在保存，请稍后再试。".
class WriterLock {
public:
    // Takes the lock for the running transaction; throws DbError when the wait runs out. An
    // archive without the table (set up by an earlier version) has an advisory lock instead.
    static void take(Database& db);
    // Makes the lock's table, as the archive's owner (the program's rights come with its grant).
    static void install(Database& db);
    // How long a writer waits, in milliseconds (tests shorten it); 0 puts the default back.
    static void setWait(int milliseconds);
    static int wait();
};
