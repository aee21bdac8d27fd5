#pragma once

#include <QString>

class Database;

// Scope guard for a write that touches more than one row or table: commit() makes it
// stick, leaving the scope any other way rolls it back. Nested guards become savepoints,
// so a routine can start "a transaction unless one is open" without knowing its caller.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    QString m_savepoint;
    bool m_done = false;
};
