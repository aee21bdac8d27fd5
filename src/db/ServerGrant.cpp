#include "db/ServerGrant.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The tables whose rows the program only reads (the history is appended to by its triggers).
const QString kHistory = QStringLiteral("change_history");
const QString kVersion = QStringLiteral("schema_version");
// Reveals of masked values and the record of prints and exports are kept whole as well.
const QString kReveals = QStringLiteral("sensitive_reveal");
const QString kProcessing = QStringLiteral("processing_log");
const QString kCheckpoints = QStringLiteral("change_checkpoint");
// The history's signing key: only the archive's owner reads it, so no clerk can sign a
// checkpoint for a history he rewrote.
const QString kSigningKey = QStringLiteral("change_signing");
// The personnel file's page key: made by the owner, and a program that replaced it would make
// every page unreadable.
const QString kPageKey = QStringLiteral("page_key");

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The names of the archive's tables or of its sequences, quoted.
QStringList relations(Database& db, bool sequences)
{
    // Views are left out: r and p are plain and partitioned tables. Sorting gives the same script
    // for the same archive.
    Statement rows
        = db.prepare(QStringLiteral("select c.relname::text from pg_class c "
                                    "where c.relnamespace=current_schema()::regnamespace and %1 order by 1")
                         .arg(sequences ? QStringLiteral("c.relkind='S'") : QStringLiteral("c.relkind in ('r','p')")));
    QStringList names;
    while (rows.next())
        names << quotedName(rows.text(0));
    return names;
}

void requireRoleName(const QString& role)
{
    if (!ServerGrant::isRoleName(role))
        throw DbError(QStringLiteral("“%1”不能用作程序的数据库账号名：只能用小写英文字母、数字和下划线，"
                                     "不能以数字或 pg_ 开头，最长 63 个字符。")
                          .arg(role));
}

// The role must exist, be no superuser (its rights would not be limited) and own nothing here.
void requireOrdinaryRole(Database& db, const QString& role)
{
    Statement found = db.prepare(
        QStringLiteral("select r.rolsuper::int, (r.rolname=current_user)::int, (select count(*) from pg_class c "
                       "where c.relnamespace=current_schema()::regnamespace and c.relowner=r.oid) "
                       "from pg_roles r where r.rolname=?"));
    found.bind(1, role);
    if (!found.next())
        throw DbError(QStringLiteral("数据库服务器上没有账号“%1”。请先建立它（create role %1 login password '口令'），"
                                     "再给它权限。")
                          .arg(role));
    if (found.value(0).toInt() != 0)
        throw DbError(QStringLiteral("账号“%1”是超级用户，不能用作程序的数据库账号。").arg(role));
    // An owner can give itself back any right and disable triggers, so an append-only history
    // would not bind it. The current account is refused as well, as it would be revoking its own
    // rights.
    if (found.value(1).toInt() != 0 || found.value(2).toLongLong() > 0)
        throw DbError(QStringLiteral("账号“%1”拥有本档案的数据表，不能用作程序的数据库账号：程序的账号不拥有任何对象。")
                          .arg(role));
}

} // namespace

bool ServerGrant::isRoleName(const QString& name)
{
    // One character plus up to 62 more keeps to PostgreSQL's limit of 63. The server reserves pg_,
    // and public stands for every role, so a grant to it would reach everyone.
    static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("pg_")) && name != QLatin1String("public")
        && name != QLatin1String("none");
}

QString ServerGrant::script(Database& db, const QString& role)
{
    requireRoleName(role);
    const QString who = quotedName(role);
    const QString schema = quotedName(db.scalar(QStringLiteral("select current_schema()::text")).toString());
    const QString database = quotedName(db.scalar(QStringLiteral("select current_database()::text")).toString());
    QStringList rows;
    QStringList appendOnly;
    QStringList readOnly;
    for (const QString& table : relations(db, false)) {
        if (table == quotedName(kReveals) || table == quotedName(kProcessing))
            appendOnly << table;
        else if (table == quotedName(kHistory))
            readOnly << table; // its entries are written by the capture's own functions
        else if (table == quotedName(kVersion) || table == quotedName(kCheckpoints) || table == quotedName(kPageKey))
            readOnly << table;
        else if (table == quotedName(kSigningKey))
            continue; // its public half only, below
        else
            rows << table;
    }
    QStringList sql;
    sql << QStringLiteral("revoke all on all tables in schema %1 from %2").arg(schema, who)
        << QStringLiteral("revoke all on all sequences in schema %1 from %2").arg(schema, who)
        << QStringLiteral("revoke create on schema %1 from %2").arg(schema, who)
        << QStringLiteral("grant connect on database %1 to %2").arg(database, who)
        << QStringLiteral("grant usage on schema %1 to %2").arg(schema, who);
    if (!rows.isEmpty())
        sql << QStringLiteral("grant select, insert, update, delete on table %1 to %2")
                   .arg(rows.join(QStringLiteral(", ")), who);
    if (!appendOnly.isEmpty())
        sql << QStringLiteral("grant select, insert on table %1 to %2").arg(appendOnly.join(QStringLiteral(", ")), who);
    if (!readOnly.isEmpty())
        sql << QStringLiteral("grant select on table %1 to %2").arg(readOnly.join(QStringLiteral(", ")), who);
    if (relations(db, false).contains(quotedName(kSigningKey)))
        sql << QStringLiteral("grant select (id, public_key) on table %1 to %2").arg(quotedName(kSigningKey), who);
    const QStringList sequences = relations(db, true);
    if (!sequences.isEmpty())
        sql << QStringLiteral("grant usage, select on sequence %1 to %2")
                   .arg(sequences.join(QStringLiteral(", ")), who);
    // The triggers' functions run with the rights of whoever writes: executing them is all.
    sql << QStringLiteral("grant execute on all functions in schema %1 to %2").arg(schema, who);
    return sql.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
}

void ServerGrant::grant(Database& db, const QString& role)
{
    requireRoleName(role);
    Transaction transaction(db);
    requireOrdinaryRole(db, role);
    // GRANT and REVOKE are transactional, so other sessions never see the role between losing its
    // old rights and gaining the new ones.
    db.executeScript(script(db, role));
    transaction.commit();
}
