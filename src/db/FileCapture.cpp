/*
 * Records row changes of an SQLite archive in change_history through temporary triggers that call
 * C++ functions registered on the connection. install() registers the functions around one shared
 * State, hooks the end of each transaction and builds three triggers for each recorded table
 * found. When a row is written, its trigger compares old and new values column by column, collects
 * the session's values and inserts an entry sealed together with the hash of the entry before it.
 * The functions have to be registered before a trigger fires, and the triggers know only the
 * columns that existed when they were made.
 */
#include "db/FileCapture.h"

#include "db/BookkeepingColumns.h"
#include "db/ChangeFields.h"
#include "db/ChangePerson.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/SchemaUpgrade.h"
#include "db/Statement.h"

#include <QCryptographicHash>
#include <cstring>
#include <sqlite3.h>

namespace {

using StatePtr = std::shared_ptr<ChangeCapture::State>;

// Keeps NULL apart from an empty text in a seal: change_seal puts this mark where an argument is
// NULL, while '' goes in as an empty part.
const QChar kNullMark(0x1b);

// The column that names a row in the window, for tables without an employee number.
const std::pair<const char*, const char*> kLabelColumns[] = { { "baseinfo", "Name" }, { "operator", "username" },
    { "nation_set", "nation" }, { "marriage_set", "hyzk" }, { "polity_set", "polity" }, { "literacy_set", "literacy" },
    { "specialty_set", "specialty" }, { "ligang_set", "ligang" }, { "technical_set", "technical" },
    { "business_set", "business" }, { "worktype_set", "worktype" }, { "department_set", "department" },
    { "address", "name" }, { "daily", "DailyTitle" }, { "zdsz", "zd" }, { "fieldshow", "field_name" },
    { "ybqh", "city" }, { "sensitive_reveal", "summary" } };

// The user data is a shared pointer on the heap, one for each registered function, hence two
// dereferences: first to the pointer, then to the State.
ChangeCapture::State& stateOf(sqlite3_context* context)
{
    return **static_cast<StatePtr*>(sqlite3_user_data(context));
}

void resultText(sqlite3_context* context, const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 is gone when this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

QString valueText(sqlite3_value* value)
{
    // The text is fetched before its length, because this call may convert a number to text and
    // the byte count then belongs to the converted form. A NULL has length 0 and gives an empty
    // text.
    auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// A picture enters the history as the 64 hex digits of its SHA-256, so an entry stays small and
// still shows which content was there.
QString blobHash(sqlite3_value* value)
{
    QByteArrayView bytes(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The number 0 is not empty: going from NULL to 0 counts as a change, going from NULL to '' does
// not.
bool isEmpty(sqlite3_value* value)
{
    int type = sqlite3_value_type(value);
    return type == SQLITE_NULL || ((type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(value) == 0);
}

// An empty text or picture written where nothing was (a form saves its untouched fields) is
// no change.
bool sameValue(sqlite3_value* a, sqlite3_value* b)
{
    if (isEmpty(a) && isEmpty(b))
        return true;
    // Values of different storage types differ even when they read alike: the integer 1 and the
    // text '1' are a change.
    int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    case SQLITE_BLOB: {
        int size = sqlite3_value_bytes(a);
        return size == sqlite3_value_bytes(b)
            && (size == 0 || memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size) == 0);
    }
    default: {
        // Texts are compared byte by byte, so a change from 'a' to 'A' is recorded.
        int size = sqlite3_value_bytes(a);
        return size == sqlite3_value_bytes(b) && memcmp(sqlite3_value_text(a), sqlite3_value_text(b), size) == 0;
    }
    }
}

// NULL is tested before secret, so an entry for a secret column still shows whether it was set or
// cleared, though not what it held.
ChangeField::Value fieldValue(sqlite3_value* value, bool secret)
{
    int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return {};
    if (secret)
        return { ChangeField::Kind::Secret, {} };
    switch (type) {
    case SQLITE_INTEGER:
        return { ChangeField::Kind::Integer, valueText(value) };
    case SQLITE_FLOAT:
        return { ChangeField::Kind::Real, valueText(value) };
    case SQLITE_BLOB:
        return { ChangeField::Kind::Blob, blobHash(value) };
    default:
        return { ChangeField::Kind::Text, valueText(value) };
    }
}

// change_field(column, before, after) and change_secret(...): the column's piece of the
// entry's text, or '' when the value did not change.
void fieldFunction(sqlite3_context* context, sqlite3_value** argv, bool secret)
{
    // The comparison uses the real values even for a secret column. A changed password is
    // therefore noticed although both sides of its piece are then written without their content.
    if (sameValue(argv[1], argv[2])) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    ChangeField field { valueText(argv[0]), fieldValue(argv[1], secret), fieldValue(argv[2], secret) };
    resultText(context, ChangeFields::encodeOne(field));
}

// SQLite calls this once for each registered function, when the function is replaced, when the
// connection closes, or when the registration itself fails. Each call gives up one share of the
// State.
void releaseShared(void* data)
{
    delete static_cast<StatePtr*>(data);
}

void registerFunctions(sqlite3* handle, const StatePtr& state)
{
    // The call member is a plain C function pointer, which only a lambda without captures converts
    // to; that is why the State travels as user data.
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Function kFunctions[] = {
        { "change_on", 0, [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, !stateOf(c).paused); } },
        { "change_now", 0,
            [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, changeEntryTime(stateOf(c))); } },
        { "change_operator", 0,
            [](sqlite3_context* c, int, sqlite3_value**) {
                // The name is asked for at each entry, so a change of operator on an open
                // connection shows from the next entry on. Without a callback the entry gets an
                // empty name.
                ChangeCapture::State& s = stateOf(c);
                resultText(c, s.options.operatorName ? s.options.operatorName() : QString());
            } },
        { "change_host", 0, [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, stateOf(c).options.host); } },
        { "change_kind", 0, [](sqlite3_context* c, int, sqlite3_value**) { resultText(c, stateOf(c).kind); } },
        { "change_group", 1,
            [](sqlite3_context* c, int, sqlite3_value** v) {
                // The first entry of a transaction lends its id to the whole group: entries 41, 42
                // and 43 all get group 41. 0 can mean "no group yet" because entry ids start at 1.
                ChangeCapture::State& s = stateOf(c);
                if (s.group == 0)
                    s.group = sqlite3_value_int64(v[0]);
                sqlite3_result_int64(c, s.group);
            } },
        { "change_field", 3, [](sqlite3_context* c, int, sqlite3_value** v) { fieldFunction(c, v, false); } },
        { "change_secret", 3, [](sqlite3_context* c, int, sqlite3_value** v) { fieldFunction(c, v, true); } },
        { "change_seal", -1,
            [](sqlite3_context* c, int argc, sqlite3_value** v) {
                // Takes any number of parts because the triggers pass 13 for an entry without a
                // person and 14 for one with. The order of the parts belongs to the seal, so it
                // must not be changed in one place alone.
                QStringList parts;
                for (int i = 0; i < argc; ++i)
                    parts << (sqlite3_value_type(v[i]) == SQLITE_NULL ? QString(kNullMark) : valueText(v[i]));
                resultText(c, ChangeCapture::seal(parts));
            } },
    };
    for (const Function& f : kFunctions) {
        // Each function holds the state until the connection closes or is given new functions.
        int rc = sqlite3_create_function_v2(
            handle, f.name, f.arguments, SQLITE_UTF8, new StatePtr(state), f.call, nullptr, nullptr, releaseShared);
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
    }
}

// The entries of a transaction form one group and share one time; the next one starts afresh.
int transactionEnded(void* state)
{
    auto* s = static_cast<ChangeCapture::State*>(state);
    s->group = 0;
    s->now.clear();
    // A commit hook that returns anything but 0 turns the commit into a rollback.
    return 0;
}

// Doubles a quote inside the name, so a"b becomes "a""b". Names are written into the SQL because
// create trigger takes no bound values.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quotedText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QStringList columnsOf(Database& db, const QString& table)
{
    QStringList columns;
    // Naming main keeps a temporary table of the same name from being described instead.
    Statement info = db.prepare(QStringLiteral("pragma main.table_info(%1)").arg(quotedName(table)));
    // The row key is the entry's own (rid), not one of its changed columns; a row's version
    // number or the day of the last start is bookkeeping, not a change anyone made.
    while (info.next()) {
        // Field 5 of table_info is the column's place in the primary key, 0 when it is outside the
        // key; field 1 is its name.
        if (info.integer(5) == 0 && !isBookkeepingColumn(table, info.text(1)))
            columns << info.text(1);
    }
    return columns;
}

// Ignores case but returns the table's own spelling; an empty text means there is no such column.
QString findColumn(const QStringList& columns, const QString& wanted)
{
    for (const QString& column : columns) {
        if (column.compare(wanted, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

struct TriggerPlan {
    QString table;
    QStringList columns;
    QString action; // "I", "U" or "D"
};

// Builds the SQL that yields an entry's fields, such as change_field('zd', old."zd", new."zd")
// joined by || to the next column's call. Unchanged columns add '', so the whole is '' when
// nothing changed.
QString fieldsExpression(const TriggerPlan& plan)
{
    const bool added = plan.action == QLatin1String("I");
    // The entry is still written: the trigger's last condition lets an insert through with empty
    // fields.
    if (added && !ChangeCapture::recordsAddedValues(plan.table))
        return QStringLiteral("''");
    QStringList pieces;
    for (const QString& column : plan.columns) {
        QString function = ChangeCapture::isSecret(plan.table, column) ? QStringLiteral("change_secret")
                                                                       : QStringLiteral("change_field");
        // An insert has no old row and a delete no new one; null takes the missing side.
        QString before = added ? QStringLiteral("null") : QStringLiteral("old.") + quotedName(column);
        QString after
            = plan.action == QLatin1String("D") ? QStringLiteral("null") : QStringLiteral("new.") + quotedName(column);
        pieces << QStringLiteral("%1(%2, %3, %4)").arg(function, quotedText(column), before, after);
    }
    return pieces.join(QStringLiteral(" || "));
}

// The nested select reads from the inside out. The innermost finds n, one above the largest id;
// the next gathers the session's values and p, the hash of entry n-1 or '' when there is none; the
// third fills an empty label from the person q. Only then is the seal made, so it covers exactly
// the values stored. The last condition drops an entry without fields unless it is an insert, so
// saving an untouched form leaves no trace.
QString triggerSql(const TriggerPlan& plan)
{
    // A deleted row can be read only as old. An update is identified by its new values, so a
    // renamed row is labelled with the new name.
    const QString row = plan.action == QLatin1String("D") ? QStringLiteral("old.") : QStringLiteral("new.");
    const QString event = plan.action == QLatin1String("I") ? QStringLiteral("insert")
        : plan.action == QLatin1String("U")                 ? QStringLiteral("update")
                                                            : QStringLiteral("delete");
    QString bidColumn = findColumn(plan.columns, QStringLiteral("BID"));
    QString bid = bidColumn.isEmpty() ? QStringLiteral("null") : row + quotedName(bidColumn);
    QString label = QStringLiteral("null");
    for (const auto& [table, column] : kLabelColumns) {
        if (plan.table == QLatin1String(table)) {
            QString found = findColumn(plan.columns, QLatin1String(column));
            if (!found.isEmpty())
                label = row + quotedName(found);
        }
    }
    // A table without BID hands over empty texts here, not the SQL word null that bid holds for
    // the insert.
    const QString person = ChangePerson::expression(
        { plan.table, plan.action, row + QStringLiteral("rowid"), bidColumn.isEmpty() ? QString() : bid,
            bidColumn.isEmpty() ? QString() : QStringLiteral("old.") + quotedName(bidColumn) });
    // A row without a name of its own is labelled with its person's name (q: the person).
    return QStringLiteral(
        "create temp trigger %1 after %2 on main.%3 when change_on() begin "
        "insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, pid, "
        "prev, hash) "
        "select n, a, o, h, k, g, t, r, b, l, x, f, q, p, case when q is null then "
        "change_seal(p, n, a, o, h, k, g, t, r, b, l, x, f) else change_seal(p, n, a, o, h, k, g, t, r, b, l, x, f, q) "
        "end from (select n, g, a, o, h, k, t, r, b, ifnull(l, (select Name from baseinfo where id=q)) as l, x, f, q, "
        "p from (select n, change_group(n) as g, change_now() as a, change_operator() as o, change_host() as h, "
        "change_kind() as k, %4 as t, %5rowid as r, %6 as b, %7 as l, '%8' as x, %9 as f, %10 as q, "
        "ifnull((select hash from change_history where id=n-1), '') as p "
        "from (select ifnull((select max(id) from change_history), 0)+1 as n) limit 1) limit 1) "
        "where f<>'' or x='I'; end")
        .arg(quotedName(QStringLiteral("change_capture_%1_%2").arg(plan.table, plan.action)), event,
            quotedName(plan.table), quotedText(plan.table), row, bid, label, plan.action, fieldsExpression(plan))
        .arg(person);
}

// Clears the triggers of an earlier install(), whose names would clash with the new ones. The
// names are read to the end before the first drop, so the list is not walked while it changes. The
// underscore is escaped because like takes it for any character.
void dropTemporaryTriggers(Database& db)
{
    QStringList names;
    Statement list = db.prepare(QStringLiteral(
        "select name from sqlite_temp_master where type='trigger' and name like 'change\\_%' escape '\\'"));
    while (list.next())
        names << list.text(0);
    for (const QString& name : names)
        db.execute(QStringLiteral("drop trigger temp.%1").arg(quotedName(name)));
}

// Being temporary, the triggers belong to this connection and vanish with it. The two guards on
// change_history differ: an update is refused even while capture is paused, a delete only while
// change_on() gives 1.
void createTriggers(Database& db)
{
    for (const QString& table : ChangeCapture::recordedTables()) {
        // An archive may lack a recorded table, and creating a trigger on it would fail.
        if (!SchemaUpgrade::hasTable(db, table))
            continue;
        QStringList columns = columnsOf(db, table);
        for (const char* action : { "I", "U", "D" })
            db.executeScript(triggerSql({ table, columns, QLatin1String(action) }));
    }
    // Append-only for the program; other tools are caught by the chain check.
    db.executeScript(QStringLiteral(
        "create temp trigger change_history_no_update before update on main.change_history begin "
        "select raise(abort, '变更记录只能追加，不能修改'); end;"
        "create temp trigger change_history_no_delete before delete on main.change_history when change_on() begin "
        "select raise(abort, '变更记录只能追加，不能删除'); end;"));
}

} // namespace

std::shared_ptr<ChangeCapture> FileCapture::install(Database& db, sqlite3* handle, ChangeCapture::Options options)
{
    auto state = std::make_shared<ChangeCapture::State>();
    state->options = std::move(options);
    registerFunctions(handle, state);
    // The hooks hold a bare pointer. The shares held by the registered functions keep the State
    // alive, and a later install() replaces functions and hooks together.
    sqlite3_commit_hook(handle, transactionEnded, state.get());
    sqlite3_rollback_hook(
        handle, [](void* s) { transactionEnded(s); }, state.get());
    dropTemporaryTriggers(db);
    createTriggers(db);
    return std::make_shared<ChangeCapture>(state);
}

// Writes an 'S' entry that belongs to no row: rid, bid and label are null and its own id serves as
// its group. Its prev is the hash the caller gives, not one looked up from the entry before. The
// 13 sealed parts stand in the same order as in the triggers.
void FileCapture::startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash)
{
    Statement insert = db.prepare(QStringLiteral(
        "insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, prev, "
        "hash) select n, a, o, h, k, n, t, null, null, null, 'S', f, p, "
        "change_seal(p, n, a, o, h, k, n, t, null, null, null, 'S', f) from (select "
        "coalesce((select max(id) from change_history), 0)+1 as n, change_now() as a, change_operator() as o, "
        "change_host() as h, ? as k, 'change_history' as t, ? as f, ? as p)"));
    insert.bindAll({ kind, fields, previousHash });
    insert.run();
}

// Uses the same list as the triggers, so both label a row by the same column. The table name must
// match the list's spelling exactly; the column may differ in case.
QString FileCapture::labelColumn(const QString& table, const QStringList& columns)
{
    for (const auto& [labelled, column] : kLabelColumns) {
        if (table == QLatin1String(labelled))
            return findColumn(columns, QLatin1String(column));
    }
    return {};
}

QChar FileCapture::nullMark()
{
    return kNullMark;
}
