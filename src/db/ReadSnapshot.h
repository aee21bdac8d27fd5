#pragma once

class Database;

// Scope guard for a long read that must see one state of the archive (a whole copy and its
// check) while others go on writing. Inside a transaction the caller opened, it reads in that
// one instead; leaving the scope ends the read-only transaction it began.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& m_db;
    bool m_began = false;
};
