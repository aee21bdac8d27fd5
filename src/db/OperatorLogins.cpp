/*
 * Gives operators PostgreSQL login roles and checks a password by signing in as the role.
 * setPassword() and remove() first ask apply() whether the archive is set up, then derive the role
 * name and send an action to one server function through call(). passwordFits() tries a separate
 * connection to the address that addressOf() builds. setUpScript() returns the SQL text that
 * prepares all this, to be run elsewhere.
 */
#include "db/OperatorLogins.h"
#include "db/EngineServices.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/ServerConnectFailed.h"
#include "db/ServerGrant.h"
#include "db/ServerPasswordNeeded.h"
#include "db/Statement.h"

#include <QCryptographicHash>
#include <QFile>
#include <libpq-fe.h>
#include <memory>

namespace {

// The argument types belong to the name: to_regprocedure() and the alter, revoke and grant
// statements find a function by its full signature.
const QString kFunction = QStringLiteral("public.chengchuan_operator_login(text, text, text)");
const QString kNameFunction = QStringLiteral("public.chengchuan_operator_role_name(text)");

// Makes an SQL identifier, doubling inner quotes: a"b becomes "a""b".
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString database(Database& db)
{
    return db.scalar(QStringLiteral("select current_database()::text")).toString();
}

PGconn* serverHandle(Database& db)
{
    auto* connection = dynamic_cast<PgConnection*>(&db.backend());
    if (!connection)
        throw DbError(QStringLiteral("本机的档案文件没有数据库服务器上的账号。"));
    return connection->handle();
}

// SCRAM-SHA-256 with a new salt, computed here: the server only ever sees the verifier.
QString verifier(Database& db, const QString& role, const QString& password)
{
    // Trimmed here just as passwordFits() trims what it tries; if only one of them did so, a
    // password typed with a space at the end would be set but never fit.
    const QByteArray clear = password.trimmed().toUtf8();
    const QByteArray user = role.toUtf8();
    // libpq allocates the result, so it must be released with PQfreemem. Naming the method keeps
    // libpq from following the server's password_encryption setting, which might choose another
    // one.
    std::unique_ptr<char, decltype(&PQfreemem)> made(
        PQencryptPasswordConn(serverHandle(db), clear.constData(), user.constData(), "scram-sha-256"), &PQfreemem);
    if (!made)
        throw DbError(QStringLiteral("无法计算口令的校验值：%1")
                          .arg(QString::fromUtf8(PQerrorMessage(serverHandle(db))).trimmed()));
    return QString::fromLatin1(made.get());
}

// The actions sent are "create", "password" and "drop". The rows that come back are read and
// dropped, as the call is made for its effect.
void call(Database& db, const QString& action, const QString& role, const QString& argument)
{
    Statement statement = db.prepare(QStringLiteral("select public.chengchuan_operator_login(?, ?, ?)::text"));
    statement.bind(1, action);
    statement.bind(2, role);
    statement.bind(3, argument);
    while (statement.next()) { }
}

bool roleExists(Database& db, const QString& role)
{
    return db.scalar(QStringLiteral("select count(*) from pg_roles where rolname=?"), { role }).toInt() > 0;
}

} // namespace

QString OperatorLogins::roleName(const QString& database, const QString& operatorName)
{
    // Hashing turns a name of any length or script into 16 plain characters, so the role name is
    // the database name plus 20. The operator's name is trimmed first, so "Li" and "Li " share a
    // role, but "li" gets another. A change to this rule would cut existing operators off from
    // their roles.
    const QByteArray digest = QCryptographicHash::hash(operatorName.trimmed().toUtf8(), QCryptographicHash::Sha256);
    return database + QStringLiteral("_op_") + QString::fromLatin1(digest.toHex().left(16));
}

QString OperatorLogins::clerksRole(const QString& database)
{
    return database + QStringLiteral("_clerks");
}

QString OperatorLogins::managerRole(const QString& database)
{
    return database + QStringLiteral("_logins");
}

bool OperatorLogins::apply(Database& db)
{
    // Asked first because the query below is PostgreSQL's own and means nothing to a file engine.
    if (!db.engine().hasLoginRoles())
        return false;
    // to_regprocedure() gives null for an unknown function where a cast to regprocedure would
    // raise an error.
    return db.scalar(QStringLiteral("select to_regprocedure(?) is not null"), { kFunction }).toBool();
}

void OperatorLogins::setPassword(Database& db, const QString& operatorName, const QString& password)
{
    if (!apply(db))
        return;
    const QString role = roleName(database(db), operatorName);
    call(db, roleExists(db, role) ? QStringLiteral("password") : QStringLiteral("create"), role,
        verifier(db, role, password));
}

void OperatorLogins::remove(Database& db, const QString& operatorName)
{
    if (!apply(db))
        return;
    call(db, QStringLiteral("drop"), roleName(database(db), operatorName), QString());
}

ServerAddress OperatorLogins::addressOf(ServerAddress server, const QString& operatorName, const QString& password)
{
    // The address was passed by value, so the caller's own user and password stay as they were.
    server.user = roleName(server.database, operatorName);
    server.password = password;
    // Only what he typed counts: no password file is read for his role.
    server.passwordFile = QStringLiteral("/dev/null");
    return server;
}

bool OperatorLogins::passwordFits(Database& db, const QString& operatorName, const QString& password)
{
    if (password.trimmed().isEmpty())
        return false;
    try {
        // Only the success of the sign-in matters; the connection itself is not kept.
        Database::openServer(addressOf(db.server(), operatorName, password.trimmed()));
    } catch (const ServerPasswordNeeded&) {
        return false;
    } catch (const ServerConnectFailed& failed) {
        // A missing role counts as a password that does not fit. Other connection failures go on
        // to the caller, so that a server out of reach is not reported as a wrong password.
        if (failed.reason() != ServerConnectFailed::Reason::NoAccount)
            throw;
        return false;
    }
    return true;
}

QString OperatorLogins::setUpScript(Database& db)
{
    const QString name = database(db);
    // Both suffixes, "_clerks" and "_logins", are seven characters long, so the one check of the
    // manager's name below settles length and characters for both. It must come before the script,
    // which puts the names between single quotes unescaped.
    const QString clerks = clerksRole(name);
    const QString manager = managerRole(name);
    // The two names and the ones ServerGrant makes from them are all names of this pattern.
    if (!ServerGrant::isRoleName(manager))
        throw DbError(QStringLiteral("数据库名“%1”太长或含有不能用的字符，无法为操作员建立账号。").arg(name));
    QFile file(QStringLiteral(":/db/operator_logins.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("程序缺少操作员账号的服务器函数。"));
    const QString owner = db.scalar(QStringLiteral("select pg_get_userbyid(datdba)::text from pg_database "
                                                   "where datname=current_database()"))
                              .toString();
    // The order matters: roles first, then the functions from the resource file, then their owner
    // and rights, as each statement needs what the earlier ones made.
    QString sql;
    sql += QStringLiteral("do $roles$ begin\n"
                          "if not exists (select 1 from pg_roles where rolname = '%1') then\n"
                          "    create role %2 nologin createrole nosuperuser nocreatedb noinherit;\n"
                          "end if;\n"
                          "if not exists (select 1 from pg_roles where rolname = '%3') then\n"
                          "    create role %4 nologin nosuperuser nocreatedb nocreaterole;\n"
                          "end if;\n"
                          "end $roles$;\n")
               .arg(manager, quoted(manager), clerks, quoted(clerks));
    // The block above skips a role that exists already, so these two statements bring its
    // attributes into line when the script is run again.
    sql += QStringLiteral("alter role %1 nologin createrole nosuperuser nobypassrls;\n").arg(quoted(manager));
    sql += QStringLiteral("alter role %1 nologin nocreaterole nosuperuser nobypassrls;\n").arg(quoted(clerks));
    sql += QString::fromUtf8(file.readAll());
    for (const QString& function : { kFunction, kNameFunction }) {
        sql += QStringLiteral("alter function %1 owner to %2;\n").arg(function, quoted(manager));
        // PostgreSQL lets everyone execute a new function by default; without the revoke the grant
        // that follows would restrict nothing.
        sql += QStringLiteral("revoke all on function %1 from public;\n").arg(function);
        sql += QStringLiteral("grant execute on function %1 to %2, %3;\n").arg(function, quoted(clerks), quoted(owner));
    }
    sql += QStringLiteral("grant usage on schema public to %1;\n").arg(quoted(manager));
    sql += QStringLiteral("grant select (username, addordeloper) on table public.operator to %1;\n")
               .arg(quoted(manager));
    sql += ServerGrant::script(db, clerks);
    // The server checks the passwords: what is left of the operators' hashes stays hidden.
    QStringList visible;
    // Dropped columns stay in pg_attribute and system columns have numbers below 1, so both are
    // filtered out.
    Statement columns = db.prepare(QStringLiteral(
        "select attname::text from pg_attribute where attrelid = 'public.operator'::regclass and attnum > 0 "
        "and not attisdropped and attname <> 'userpass' order by attnum"));
    while (columns.next())
        visible << quoted(columns.text(0));
    // A select right on the whole table covers every column, so it has to go before the rights by
    // column mean anything. This must follow ServerGrant's script, or a table-wide right granted
    // there would remain. A column added to the table later is not readable for the group until it
    // is granted too.
    sql += QStringLiteral("revoke select on table public.operator from %1;\n").arg(quoted(clerks));
    sql += QStringLiteral("grant select (%1) on table public.operator to %2;\n")
               .arg(visible.join(QStringLiteral(", ")), quoted(clerks));
    return sql;
}

void OperatorLogins::refuseArchiveOwner(Database& db)
{
    if (!db.engine().hasLoginRoles())
        return;
    // True for a superuser or for a role that owns at least one relation in the current schema.
    const bool owner
        = db.scalar(QStringLiteral("select (r.rolsuper or exists (select 1 from pg_class c where "
                                   "c.relnamespace=current_schema()::regnamespace and c.relowner=r.oid))::int "
                                   "from pg_roles r where r.rolname=current_user"))
              .toInt()
        != 0;
    if (owner)
        throw DbError(
            QStringLiteral("程序不能用档案的所有者账号或超级用户连接服务器档案：这个账号不受操作员权限的限制。"
                           "请在连接设置中改用程序账号或操作员自己的账号。"));
}
