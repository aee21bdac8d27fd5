/*
 * Begins a transaction only when none is open and remembers that in m_began, so the destructor
 * never rolls back a caller's transaction.
 */
#include "db/ReadSnapshot.h"

#include "db/Database.h"
#include "db/Dialect.h"

ReadSnapshot::ReadSnapshot(Database& db)
    : m_db(db)
{
    if (m_db.inTransaction())
        return;
    m_db.execute(m_db.dialect().beginSnapshot());
    m_began = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_began)
        return;
    try {
        m_db.execute(QStringLiteral("rollback"));
    } catch (...) {
        // A dropped connection ended the transaction already.
    }
}
