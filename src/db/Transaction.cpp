#include "db/Transaction.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/WriterLock.h"

#include <atomic>

namespace {
std::atomic<int> savepointCounter{0};

// A writer that does not get the lock leaves no transaction open behind it.
void takeWriterLock(Database& db)
{
    try {
        WriterLock::take(db);
    } catch (...) {
        try {
            db.execute(QStringLiteral("rollback"));
        } catch (...) {
        }
        throw;
    }
}

} // namespace

Transaction::Transaction(Database& db)
    : m_db(db)
{
    if (m_db.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(++savepointCounter);
        m_db.execute(QStringLiteral("savepoint ") + m_savepoint);
    } else {
        m_db.execute(m_db.dialect().beginWrite());
        // The file's begin immediate is its writer's lock; a server's is taken here.
        if (!m_db.isLocalFile())
            takeWriterLock(m_db);
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_db.execute(QStringLiteral("rollback"));
        } else {
            m_db.execute(QStringLiteral("rollback to ") + m_savepoint);
            m_db.execute(QStringLiteral("release ") + m_savepoint);
        }
    } catch (...) {
        // The engine may already have rolled back after a failed statement.
    }
}

void Transaction::commit()
{
    if (m_savepoint.isEmpty())
        m_db.execute(QStringLiteral("commit"));
    else
        m_db.execute(QStringLiteral("release ") + m_savepoint);
    m_done = true;
}
