/*
 * Holds the part of change recording that both engines share: the State, the scopes that set it
 * and the hashing of entries. install() and of() go through the connection's engine. ChangeScope
 * and ChangePause set the kind or the pause on that capture for their lifetime, and stamp() reads
 * the same State to give entries their time, kind and group. On a connection without a capture
 * both scopes do nothing.
 */
#include "db/ChangeCapture.h"

#include "db/BookkeepingColumns.h"
#include "db/ChangeCaptureState.h"
#include "db/ChangeFields.h"
#include "db/ChangePerson.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/EngineServices.h"
#include "db/FileCapture.h"
#include "db/PgConnection.h"
#include "db/SchemaUpgrade.h"

#include <QCryptographicHash>

// Returned by reference because setDefaultClock() assigns through it; the local static exists from
// the first call on, whichever source file makes it.
std::function<QDateTime()>& changeDefaultClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

ChangeCapture::ChangeCapture(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

void ChangeCapture::install(Database& db, Options options)
{
    if (SchemaUpgrade::hasTable(db, QStringLiteral("change_history")))
        db.engine().installCapture(std::move(options));
}

ChangeCapture* ChangeCapture::of(Database& db)
{
    return db.engine().capture();
}

void ChangeCapture::startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash)
{
    db.engine().startSegment(kind, fields, previousHash);
}

void ChangeCapture::setDefaultClock(std::function<QDateTime()> clock)
{
    changeDefaultClock() = std::move(clock);
}

QString ChangeCapture::historySchema()
{
    return QStringLiteral(
        "create table if not exists change_history (id integer primary key, at text not null, operator text, "
        "host text, kind text, grp integer not null, tbl text not null, rid integer, bid text, label text, "
        "action text not null, fields text, prev text, hash text not null, pid integer);"
        "create index if not exists idx_change_history_grp on change_history(grp);"
        "create index if not exists idx_change_history_bid on change_history(bid);"
        "create index if not exists idx_change_history_row on change_history(tbl, rid);"
        "create index if not exists idx_change_history_pid on change_history(pid);"
        "create index if not exists idx_change_history_label on change_history(label);");
}

const QStringList& ChangeCapture::recordedTables()
{
    static const QStringList tables = { QStringLiteral("baseinfo"), QStringLiteral("ldht"), QStringLiteral("qingjia"),
        QStringLiteral("gongzi"), QStringLiteral("dfgl"), QStringLiteral("zhengjian"), QStringLiteral("peixun"),
        QStringLiteral("gangwei"), QStringLiteral("gongshang"), QStringLiteral("personchang"), QStringLiteral("lzda"),
        QStringLiteral("fzda"), QStringLiteral("address"), QStringLiteral("daily"), QStringLiteral("nation_set"),
        QStringLiteral("marriage_set"), QStringLiteral("polity_set"), QStringLiteral("literacy_set"),
        QStringLiteral("specialty_set"), QStringLiteral("ligang_set"), QStringLiteral("technical_set"),
        QStringLiteral("business_set"), QStringLiteral("worktype_set"), QStringLiteral("department_set"),
        QStringLiteral("operator"), QStringLiteral("baseset"), QStringLiteral("zdsz"), QStringLiteral("fieldshow"),
        QStringLiteral("ybqh"), QStringLiteral("field_class"), QStringLiteral("sensitive_reveal"),
        QStringLiteral("dacl_class"), QStringLiteral("dacl"), QStringLiteral("dacl_page") };
    return tables;
}

bool ChangeCapture::recordsAddedValues(const QString& table)
{
    return table == QLatin1String("dacl") || table == QLatin1String("dacl_page");
}

bool ChangeCapture::isSecret(const QString& table, const QString& column)
{
    Q_UNUSED(table);
    // Passwords and anything that holds or derives the archive's key, whatever table has it.
    const QString name = column.toLower();
    // A part of the name is enough, in any case: "UserPass" and "keyword" both count as secret, so
    // a new column named like that is recorded without its values.
    return name.contains(QLatin1String("pass")) || name.contains(QLatin1String("key"))
        || name.contains(QLatin1String("miyao")) || name.contains(QLatin1String("mima"));
}

QString ChangeCapture::seal(const QStringList& parts)
{
    // The separator keeps the borders between fields in the hash: "ab", "c" and "a", "bc" would
    // otherwise join to the same bytes. Another separator, encoding or algorithm would no longer
    // reproduce the hashes already stored.
    QByteArray bytes = parts.join(QChar(0x1f)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString ChangeCapture::sealedColumns()
{
    return QStringLiteral("id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, pid");
}

QString ChangeCapture::lastHash(Database& db)
{
    // The chain ends at the highest id, not the latest time, so a clock that was set back does not
    // matter here.
    return db.scalar(QStringLiteral("select hash from change_history order by id desc limit 1")).toString();
}

bool ChangeCapture::claimKind(const QString& kind)
{
    // An empty kind means unclaimed. With "A" set, a nested claim of "B" returns false and "A"
    // stays.
    if (!m_state->kind.isEmpty())
        return false;
    m_state->kind = kind;
    // A change of its own starts a group of its own, even inside a running transaction.
    m_state->group = 0;
    m_state->newGroup = true;
    return true;
}

void ChangeCapture::releaseKind()
{
    m_state->kind.clear();
    // Later writes must not join the group just ended: at 0, the next stamp() takes its own first
    // id.
    m_state->group = 0;
    m_state->newGroup = true;
}

QString ChangeCapture::kind() const
{
    return m_state->kind;
}

void ChangeCapture::setPaused(bool paused)
{
    m_state->paused = paused;
}

bool ChangeCapture::paused() const
{
    return m_state->paused;
}

ChangeScope::ChangeScope(Database& db, const QString& kind)
    : m_capture(ChangeCapture::of(db))
{
    if (m_capture)
        m_claimed = m_capture->claimKind(kind);
}

ChangeScope::~ChangeScope()
{
    // Only the scope that claimed the kind releases it; an inner one would otherwise clear the
    // outer kind halfway through its writes.
    if (m_claimed)
        m_capture->releaseKind();
}

ChangePause::ChangePause(Database& db)
    : m_capture(ChangeCapture::of(db))
{
    if (m_capture) {
        // The former value is kept, so that the end of an inner pause leaves an outer one in
        // force.
        m_wasPaused = m_capture->paused();
        m_capture->setPaused(true);
    }
}

ChangePause::~ChangePause()
{
    if (m_capture)
        m_capture->setPaused(m_wasPaused);
}

const QString& changeEntryTime(ChangeCapture::State& s)
{
    // The first caller fixes the time and later ones get the same text until it is cleared. The
    // capture's own clock comes first, then the default one, then the system's.
    if (s.now.isEmpty()) {
        QDateTime now = s.options.clock ? s.options.clock()
            : changeDefaultClock()      ? changeDefaultClock()()
                                        : QDateTime::currentDateTime();
        s.now = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return s.now;
}

QString ChangeCapture::labelColumn(const QString& table, const QStringList& columns)
{
    return FileCapture::labelColumn(table, columns);
}

QChar ChangeCapture::nullMark()
{
    return FileCapture::nullMark();
}

ChangeCapture::Stamp ChangeCapture::stamp(qint64 firstId)
{
    State& s = *m_state;
    const QString at = changeEntryTime(s);
    // With no group yet, firstId 41 makes the group 41; a following call with firstId 42 still
    // gets 41, until the group is set back to 0.
    if (s.group == 0)
        s.group = firstId;
    // The operator callback may be unset, and calling an empty std::function throws, hence the
    // test.
    return { at, s.options.operatorName ? s.options.operatorName() : QString(), s.options.host, s.kind, s.group };
}
