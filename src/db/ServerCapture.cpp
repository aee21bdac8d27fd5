/*
 * Builds the PostgreSQL side of the change history as one SQL text: shared helper functions, then
 * a trigger function and trigger for each recorded table found on the server. The text's hash is
 * kept as the comment on change_history, so install() runs the script only when that hash differs.
 * Once installed, the server does the recording itself: a row change fires the trigger, which
 * joins the changed fields and calls change_entry() to number, chain and store the entry. The
 * program supplies operator, host, kind, pause and clock through the session settings written by
 * apply(), which the helpers read back. change_history must therefore exist before install(), and
 * the settings must be in place before data is changed.
 */
#include "db/ServerCapture.h"

#include "db/BookkeepingColumns.h"
#include "db/ChangeCapture.h"
#include "db/ChangePerson.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// One lock for the chain's end on the whole server: held from an entry's numbering to its
// transaction's end, so that concurrent writers append one after the other.
constexpr qint64 kChainLock = 0x63686e67636861; // "chngcha"

// The helpers every table's trigger calls. Values are encoded as ChangeFields does, the
// entry's hash as ChangeCapture::seal() makes it (fields joined by U+001F, NULL as U+001B).
const char kHelpers[] = R"SQL(
create or replace function change_escape(t text) returns text language sql immutable as
$$ select replace(replace(replace(t, E'\x1b', E'\x1b['), E'\x1e', E'\x1b^'), E'\x1f', E'\x1b_') $$;
create or replace function change_piece(c text, a text, b text) returns text language sql immutable as
$$ select change_escape(c) || E'\x1f' || a || E'\x1f' || b || E'\x1e' $$;
create or replace function change_field(c text, a text, b text) returns text language sql immutable as
$$ select case when coalesce(a, '') = coalesce(b, '') then '' else change_piece(c,
  case when a is null then 'N' else 'T' || change_escape(a) end,
  case when b is null then 'N' else 'T' || change_escape(b) end) end $$;
create or replace function change_field(c text, a bigint, b bigint) returns text language sql immutable as
$$ select case when a is not distinct from b then '' else change_piece(c,
  case when a is null then 'N' else 'I' || a::text end,
  case when b is null then 'N' else 'I' || b::text end) end $$;
create or replace function change_field(c text, a double precision, b double precision) returns text
language sql immutable as
$$ select case when a is not distinct from b then '' else change_piece(c,
  case when a is null then 'N' else 'R' || a::text end,
  case when b is null then 'N' else 'R' || b::text end) end $$;
create or replace function change_field(c text, a bytea, b bytea) returns text language sql immutable as
$$ select case when coalesce(length(a), 0) = 0 and coalesce(length(b), 0) = 0 then ''
  when a = b then '' else change_piece(c,
  case when a is null then 'N' else 'B' || encode(sha256(a), 'hex') end,
  case when b is null then 'N' else 'B' || encode(sha256(b), 'hex') end) end $$;
create or replace function change_secret(c text, a text, b text) returns text language sql immutable as
$$ select case when coalesce(a, '') = coalesce(b, '') then '' else change_piece(c,
  case when a is null then 'N' else 'S' end, case when b is null then 'N' else 'S' end) end $$;
create or replace function change_seal(variadic parts text[]) returns text language sql stable as
$$ select encode(sha256(convert_to(array_to_string(parts, E'\x1f', E'\x1b'), 'UTF8')), 'hex') $$;
-- A session signed in as an operator's own role is that operator, whatever it sets; other
-- sessions (the archive's owner, a shared program account) name the operator themselves.
create or replace function change_session_operator() returns text language sql stable
set search_path = /*SCHEMA*/, pg_catalog, pg_temp as
$$ select case when starts_with(session_user::text, current_database() || '_op_') then
  coalesce((select o.username::text from /*SCHEMA*/.operator o where current_database() || '_op_'
    || left(encode(sha256(convert_to(o.username, 'UTF8')), 'hex'), 16) = session_user::text limit 1),
    session_user::text) end $$;
create or replace function change_operator() returns text language sql stable as
$$ select coalesce(change_session_operator(), current_setting('chengchuan.operator', true)) $$;
create or replace function change_host() returns text language sql stable as
$$ select current_setting('chengchuan.host', true) $$;
create or replace function change_kind() returns text language sql stable as
$$ select current_setting('chengchuan.kind', true) $$;
-- Only the history's owner (who empties or replaces the archive as a whole) may pause it.
create or replace function change_on() returns boolean language sql stable as
$$ select coalesce(current_setting('chengchuan.paused', true), '') <> '1' or not pg_has_role(current_user,
  (select c.relowner from pg_catalog.pg_class c where c.oid = '/*SCHEMA*/.change_history'::regclass), 'MEMBER') $$;
-- The server's clock in the zone the archive was set up in, for the operators' own roles.
create or replace function change_server_clock() returns text language sql stable
set timezone from current as
$$ select to_char(now(), 'YYYY-MM-DD HH24:MI:SS') $$;
create or replace function change_now() returns text language plpgsql volatile
set search_path = /*SCHEMA*/, pg_catalog, pg_temp as $$
declare a text;
begin
  if change_session_operator() is not null then
    return change_server_clock();
  end if;
  a := current_setting('chengchuan.at', true);
  if coalesce(a, '') = '' then
    a := nullif(current_setting('chengchuan.clock', true), '');
    if a is null then
      a := to_char((now() at time zone 'UTC') + make_interval(secs =>
        coalesce(nullif(current_setting('chengchuan.offset', true), ''), '0')::integer), 'YYYY-MM-DD HH24:MI:SS');
    end if;
    perform set_config('chengchuan.at', a, true);
  end if;
  return a;
end $$;
-- Entries are written here alone (the program's roles may not insert into the history), and
-- only by the capture's triggers.
drop function if exists change_entry(text, bigint, text, text, text, text);
create or replace function change_entry(t text, r bigint, b text, l text, x text, f text, q bigint) returns void
language plpgsql volatile security definer set search_path = /*SCHEMA*/, pg_catalog, pg_temp as $$
declare n bigint; g bigint; a text; o text; h text; k text; p text;
begin
  if pg_trigger_depth() = 0 then
    raise exception '变更记录只能由数据的改动写入' using errcode = 'insufficient_privilege';
  end if;
  if l is null and q is not null then
    select name::text into l from baseinfo where id = q;
  end if;
  perform pg_advisory_xact_lock(/*LOCK*/);
  select coalesce(max(id), 0) + 1 into n from change_history;
  select hash into p from change_history where id = n - 1;
  p := coalesce(p, '');
  g := nullif(current_setting('chengchuan.group', true), '')::bigint;
  if g is null then
    g := n;
    perform set_config('chengchuan.group', n::text, true);
  end if;
  a := change_now(); o := change_operator(); h := change_host(); k := change_kind();
  insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, pid, prev,
    hash)
  values (n, a, o, h, k, g, t, r, b, l, x, f, q, p, case when q is null
    then change_seal(p, n::text, a, o, h, k, g::text, t, r::text, b, l, x, f)
    else change_seal(p, n::text, a, o, h, k, g::text, t, r::text, b, l, x, f, q::text) end);
end $$;
create or replace function change_segment(k text, f text, p text) returns void
language plpgsql volatile security definer set search_path = /*SCHEMA*/, pg_catalog, pg_temp as $$
declare n bigint; a text; o text; h text;
begin
  if change_session_operator() is not null then
    raise exception '只有档案的所有者能开始新的一段变更记录' using errcode = 'insufficient_privilege';
  end if;
  perform pg_advisory_xact_lock(/*LOCK*/);
  select coalesce(max(id), 0) + 1 into n from change_history;
  a := change_now(); o := change_operator(); h := change_host();
  insert into change_history (id, at, operator, host, kind, grp, tbl, rid, bid, label, action, fields, prev, hash)
  values (n, a, o, h, k, n, 'change_history', null, null, null, 'S', f, p,
    change_seal(p, n::text, a, o, h, k, n::text, 'change_history', null, null, null, 'S', f));
end $$;
create or replace function change_history_guard() returns trigger language plpgsql
set search_path = /*SCHEMA*/, pg_catalog, pg_temp as $$
begin
  if tg_op = 'UPDATE' then
    raise exception '变更记录只能追加，不能修改';
  end if;
  if change_on() then
    raise exception '变更记录只能追加，不能删除';
  end if;
  return old;
end $$;
drop trigger if exists change_history_guard on change_history;
create trigger change_history_guard before update or delete on change_history
  for each row execute function change_history_guard();
drop trigger if exists change_history_guard_truncate on change_history;
create trigger change_history_guard_truncate before truncate on change_history
  for each statement execute function change_history_guard();
)SQL";

// The column that names a row in the window, for tables without an employee number (as the
// file's capture has it).
const std::pair<const char*, const char*> kLabelColumns[] = { { "baseinfo", "Name" }, { "operator", "username" },
    { "nation_set", "nation" }, { "marriage_set", "hyzk" }, { "polity_set", "polity" }, { "literacy_set", "literacy" },
    { "specialty_set", "specialty" }, { "ligang_set", "ligang" }, { "technical_set", "technical" },
    { "business_set", "business" }, { "worktype_set", "worktype" }, { "department_set", "department" },
    { "address", "name" }, { "daily", "DailyTitle" }, { "zdsz", "zd" }, { "fieldshow", "field_name" },
    { "ybqh", "city" }, { "sensitive_reveal", "summary" } };

// Both names are needed: quoted names are matched exactly by the server, so the SQL has to say
// "bid", while the history has to say BID if the schema writes it that way. The type decides which
// change_field() overload receives the value.
struct Column {
    QString name; // as the server has it (lower case)
    QString spelling; // as the archive's schema writes it: what the history records
    QString type; // the server's type name
};

// Makes an SQL identifier; a quote inside is doubled, so a"b becomes "a""b". A quoted name is no
// longer folded to lower case, so callers must pass it exactly as the server stores it.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Makes an SQL text literal for places where no parameter can be bound, such as the body of a
// trigger function: it's becomes 'it''s'.
QString quotedText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Column names as the schema spells them, by table and lower-case name: the server folds
// them, the file keeps them, and the entries must be the same on both.
const QHash<QString, QHash<QString, QString>>& schemaSpelling()
{
    // Built at the first call and kept for the life of the process. If the schema resource can't
    // be opened, the empty result is kept too, and names then come from the caller's extra
    // spellings or from the server.
    static const QHash<QString, QHash<QString, QString>> spelling = [] {
        QHash<QString, QHash<QString, QString>> tables;
        QFile file(QStringLiteral(":/db/schema.sql"));
        if (!file.open(QIODevice::ReadOnly))
            return tables;
        QString schema = QString::fromUtf8(file.readAll());
        // SQL comments go first: a comma or a closing ");" inside one would otherwise split a
        // column or end the table too early.
        schema.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        // The body is matched lazily up to the first ");", so each match stops at the end of its
        // own statement although the dot also matches line breaks.
        static const QRegularExpression table(QStringLiteral("create\\s+table\\s+(\\w+)\\s*\\((.*?)\\);"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression first(QStringLiteral("^\\s*(\\w+)"));
        for (auto match = table.globalMatch(schema); match.hasNext();) {
            auto found = match.next();
            QHash<QString, QString>& columns = tables[found.captured(1).toLower()];
            // Splits at every comma, also within parentheses: numeric(10,2) leaves a piece "2)"
            // that adds an entry for "2". Such an entry is only looked up if the server has a
            // column of that name.
            for (const QString& piece : found.captured(2).split(QLatin1Char(','))) {
                auto name = first.match(piece);
                if (name.hasMatch())
                    columns.insert(name.captured(1).toLower(), name.captured(1));
            }
        }
        return tables;
    }();
    return spelling;
}

// The table's columns outside its primary key, in their order; empty when there is no table.
QList<Column> columnsOf(Database& db, const QString& table, const QStringList& extra, bool& hasId)
{
    // Reads the columns from the catalog, with a flag for those in the primary key; the left join
    // keeps tables without a key, whose flag is then false. Only ordinary and partitioned tables
    // on the search path count, and the session's temporary tables are left out, so that one of
    // the same name isn't taken for the archive's.
    Statement rows = db.prepare(QStringLiteral(
        "select a.attname::text, t.typname::text, coalesce(a.attnum = any(i.indkey::int2[]), false) "
        "from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid "
        "left join pg_index i on i.indrelid = c.oid and i.indisprimary "
        "where pg_table_is_visible(c.oid) and c.relkind in ('r', 'p') and c.relname = ? "
        "and c.relnamespace <> pg_my_temp_schema() and a.attnum > 0 and not a.attisdropped order by a.attnum"));
    rows.bind(1, table);
    QHash<QString, QString> spelling = schemaSpelling().value(table);
    // The caller's names only fill gaps: where the schema file already spells a column, its
    // spelling stays.
    for (const QString& name : extra) {
        if (!spelling.contains(name.toLower()))
            spelling.insert(name.toLower(), name);
    }
    QList<Column> columns;
    hasId = false;
    while (rows.next()) {
        const QString name = rows.text(0);
        // Key columns are not compared as fields, since the entry carries the row's id separately.
        // Only a key column called "id" sets hasId; a table keyed otherwise gets entries with
        // neither row number nor person.
        if (rows.integer(2) != 0) {
            hasId = hasId || name == QLatin1String("id");
            continue;
        }
        if (isBookkeepingColumn(table, spelling.value(name, name)))
            continue; // bookkeeping, as in the file's capture
        // A column that neither the schema file nor the caller's list spells is recorded under the
        // server's lower-case name.
        columns.append({ name, spelling.value(name, name), rows.text(1) });
    }
    return columns;
}

// The value's form the field functions take: a whole number, a real, bytes, or text.
QString cast(const Column& column)
{
    static const QStringList integers { "int2", "int4", "int8" };
    static const QStringList reals { "float4", "float8", "numeric" };
    if (integers.contains(column.type))
        return QStringLiteral("::bigint");
    if (reals.contains(column.type))
        return QStringLiteral("::double precision");
    if (column.type == QLatin1String("bytea"))
        return QStringLiteral("::bytea");
    return QStringLiteral("::text");
}

// Tells which side of a change exists: an added row has no old values, a deleted one no new
// values.
enum class Change { Added, Updated, Deleted };

// Gives an SQL expression that joins one call per column. Each call yields an empty string for an
// unchanged value, so the whole is empty exactly when nothing recorded has changed, which the
// trigger tests. A whole number in column Size going from 30 to 31 gives Size, U+001F, I30,
// U+001F, I31, U+001E.
QString fieldsExpression(const QString& table, const QList<Column>& columns, Change change)
{
    // The entry for the new row is still written for such a table, only with an empty list of
    // fields.
    if (change == Change::Added && !ChangeCapture::recordsAddedValues(table))
        return QStringLiteral("''");
    QStringList pieces;
    for (const Column& column : columns) {
        // For a secret column change_secret() records that the value changed, with S in place of
        // the value itself. The check takes the archive's spelling, not the server's.
        const bool secret = ChangeCapture::isSecret(table, column.spelling);
        const QString type = secret ? QStringLiteral("::text") : cast(column);
        // The missing side is a typed null, such as null::bigint: both arguments must have the
        // same type for the server to find the right change_field() overload.
        const QString before = change == Change::Added ? QStringLiteral("null") + type
                                                       : QStringLiteral("old.") + quotedName(column.name) + type;
        const QString after = change == Change::Deleted ? QStringLiteral("null") + type
                                                        : QStringLiteral("new.") + quotedName(column.name) + type;
        // All arguments go into one arg() call, which replaces the markers in a single pass; with
        // chained calls a % followed by a digit in a column name would be taken for a marker.
        pieces << QStringLiteral("%1(%2, %3, %4)")
                      .arg(secret ? QStringLiteral("change_secret") : QStringLiteral("change_field"),
                          quotedText(column.spelling), before, after);
    }
    // A table without fields still needs a valid expression, hence the empty literal.
    return pieces.isEmpty() ? QStringLiteral("''") : pieces.join(QStringLiteral(" || "));
}

// Ignores case, because callers write names as the schema does (BID) and the list holds the
// server's form (bid). The pointer leads into the list passed in, so it is valid only while that
// list lives unchanged; it is null when the column is absent.
const Column* findColumn(const QList<Column>& columns, const QString& wanted)
{
    for (const Column& column : columns) {
        if (column.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

// change_entry()'s arguments for a row: its table, key, number, label, the action, its changed
// fields and its person, read from old or new.
QString entryArguments(
    const QString& table, const QList<Column>& columns, bool hasId, const QString& action, const QString& fields)
{
    // A deleted row exists only as old; for an insert or update the entry describes the row as it
    // is afterwards.
    const QString row = action == QLatin1String("D") ? QStringLiteral("old.") : QStringLiteral("new.");
    const Column* bidColumn = findColumn(columns, QStringLiteral("BID"));
    // Gives an empty string, not the word null, when the table has no BID column; the person's
    // expression receives it in that form, while the entry's own argument is set to null
    // separately below.
    auto number = [&](const QString& from) {
        return bidColumn ? from + quotedName(bidColumn->name) + QStringLiteral("::text") : QString();
    };
    const QString bid = bidColumn ? number(row) : QStringLiteral("null");
    // Stays null for a table outside the label list or without its label column. change_entry()
    // then takes the name from baseinfo, provided the person's id is known.
    QString label = QStringLiteral("null");
    for (const auto& [name, column] : kLabelColumns) {
        if (table == QLatin1String(name)) {
            if (const Column* found = findColumn(columns, QLatin1String(column)))
                label = row + quotedName(found->name) + QStringLiteral("::text");
        }
    }
    const QString id = hasId ? row + QStringLiteral("id") : QStringLiteral("null");
    // The old number is passed beside the current one, so the person's expression has both when an
    // update changes BID.
    const QString person = hasId
        ? ChangePerson::expression({ table, action, id, number(row), number(QStringLiteral("old.")) })
        : QStringLiteral("null");
    // The order must match the parameters of change_entry(): table, row id, number, label, action,
    // fields, person. For inserts the fields are the expression itself, for updates and deletes
    // the variable f that the trigger has already filled.
    return QStringLiteral("%1, %2, %3, %4, '%5', %6, (%7)::bigint")
        .arg(quotedText(table), id, bid, label, action, fields, person);
}

// One trigger function per table, made from its columns; names reach the text quoted, and
// every name outside pg_catalog with its schema (a temporary table of a client's never stands in).
QString tableSql(const QString& schema, const QString& table, const QList<Column>& columns, bool hasId)
{
    // Each table has a function of its own, as its column names are written into the body. An
    // insert always makes an entry; an update or delete makes one only if f isn't empty, so saving
    // a row unchanged leaves no trace. The trigger's when clause asks change_on() first, so during
    // a pause the function isn't called at all.
    const QString function = quotedName(QStringLiteral("change_capture_") + table);
    // The person's lookups in the trigger's body name no schema: its search path is fixed.
    return QStringLiteral("create or replace function %1() returns trigger language plpgsql "
                          "set search_path = %8, pg_catalog, pg_temp as $$\n"
                          "declare f text;\n"
                          "begin\n"
                          "  if tg_op = 'INSERT' then\n"
                          "    perform %8.change_entry(%2);\n"
                          "  elsif tg_op = 'UPDATE' then\n"
                          "    f := %3;\n"
                          "    if f <> '' then perform %8.change_entry(%4); end if;\n"
                          "  else\n"
                          "    f := %5;\n"
                          "    if f <> '' then perform %8.change_entry(%6); end if;\n"
                          "  end if;\n"
                          "  return null;\n"
                          "end $$;\n"
                          "drop trigger if exists change_capture on %8.%7;\n"
                          "create trigger change_capture after insert or update or delete on %8.%7 for each row "
                          "when (%8.change_on()) execute function %8.%1();\n")
        .arg(function,
            entryArguments(table, columns, hasId, QStringLiteral("I"), fieldsExpression(table, columns, Change::Added)),
            fieldsExpression(table, columns, Change::Updated),
            entryArguments(table, columns, hasId, QStringLiteral("U"), QStringLiteral("f")),
            fieldsExpression(table, columns, Change::Deleted),
            entryArguments(table, columns, hasId, QStringLiteral("D"), QStringLiteral("f")), quotedName(table), schema);
}

// The same archive must always give the same text, since install() compares its hash: the order of
// tables and columns is part of it. A new column, another spelling or an edited helper changes the
// text and leads to a fresh installation.
QString captureSql(Database& db, const QHash<QString, QStringList>& spellings)
{
    // The schema is written into the functions by name, so they keep to the archive's tables
    // whatever search path a later session sets.
    const QString schema = quotedName(db.scalar(QStringLiteral("select current_schema()::text")).toString());
    // The helpers come before the tables' triggers, because create trigger looks up change_on() at
    // once and would fail if it didn't exist yet.
    QString sql = QString::fromUtf8(kHelpers)
                      .replace(QStringLiteral("/*LOCK*/"), QString::number(kChainLock))
                      .replace(QStringLiteral("/*SCHEMA*/"), schema);
    for (const QString& table : ChangeCapture::recordedTables()) {
        bool hasId = false;
        // No columns means no trigger: either the server lacks the table, or it has nothing
        // outside its key and the bookkeeping columns.
        QList<Column> columns = columnsOf(db, table, spellings.value(table), hasId);
        if (!columns.isEmpty())
            sql += tableSql(schema, table, columns, hasId);
    }
    return sql;
}

// The mark of the capture the server has: the hash of the text that made it.
QString installedMark(Database& db)
{
    // The cast to regclass raises an error if change_history doesn't exist. A table without a
    // comment gives no mark, which never equals a hash, so the capture is then installed.
    return db.scalar(QStringLiteral("select obj_description('change_history'::regclass, 'pg_class')")).toString();
}

} // namespace

// The order is that of the placeholders in apply(). A pause is sent as "1" and its absence as an
// empty string, as change_on() compares with '1'. The offset is in seconds: with no clock given,
// 28800 turns 00:30 UTC into 08:30 in the entries.
QStringList ServerCapture::Values::list() const
{
    return { operatorName, host, kind, paused ? QStringLiteral("1") : QString(), clock, QString::number(utcOffset) };
}

// Has to run after any change to the tables' structure, since the triggers name the columns that
// existed when the text was made; a column added later is recorded only after the next
// installation.
void ServerCapture::install(Database& db, const QHash<QString, QStringList>& spellings)
{
    const QString sql = captureSql(db, spellings);
    const QString mark
        = QString::fromLatin1(QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha256).toHex());
    // The usual case at an opening: the mark matches, and neither a transaction nor the lock is
    // needed.
    if (installedMark(db) == mark)
        return;
    // Another client may be installing the same at this moment: one after the other.
    Transaction transaction(db);
    // This is also the lock change_entry() takes, so the installation waits for transactions that
    // have already appended entries, and later writers wait for it. The server releases it when
    // the transaction ends.
    db.scalar(QStringLiteral("select pg_advisory_xact_lock(?)"), { kChainLock });
    // The mark is read again under the lock: a client that was ahead may have installed the same
    // text while this one waited.
    if (installedMark(db) != mark) {
        // change_server_clock() keeps the time zone of the session that runs this script, so that
        // session's zone decides the times recorded for operators with their own roles. The zone
        // isn't part of the text and doesn't affect the mark.
        db.executeScript(sql);
        // Written in the same transaction as the script, so the mark can't stand for an
        // installation that failed halfway. The comment statement accepts no bound parameter,
        // hence the quoted literal.
        db.executeScript(QStringLiteral("comment on table change_history is %1").arg(quotedText(mark)));
    }
    transaction.commit();
}

// A session signed in under an operator's own role is recorded under that operator and with the
// server's clock, whatever is passed here; the pause works only for members of the role owning
// change_history. The first entry of a transaction fixes its time, so another clock set afterwards
// shows only from the next transaction.
void ServerCapture::apply(Database& db, const Values& values, bool newGroup)
{
    const QStringList list = values.list();
    // The last argument, false, keeps the values for the session beyond the current transaction;
    // if that transaction is rolled back, the server restores the earlier ones.
    db.execute(QStringLiteral("select set_config('chengchuan.operator', ?, false), "
                              "set_config('chengchuan.host', ?, false), set_config('chengchuan.kind', ?, false), "
                              "set_config('chengchuan.paused', ?, false), set_config('chengchuan.clock', ?, false), "
                              "set_config('chengchuan.offset', ?, false)"),
        { list[0], list[1], list[2], list[3], list[4], list[5] });
    // An empty group makes the next entry start one under its own number: after entries 41 and 42
    // in group 41, the next is 43 in group 43. The setting is local to the transaction, so a new
    // transaction starts a new group anyway, and this call matters only within an open one.
    if (newGroup)
        db.execute(QStringLiteral("select set_config('chengchuan.group', '', true)"));
}

// Appends an entry with action S whose previous hash is the one given here instead of that of the
// last stored row; later entries chain on from it. The kind given is used in place of the
// session's, and the entry forms a group of its own. The server raises an error when the session
// is signed in under an operator's own role.
void ServerCapture::startSegment(Database& db, const QString& kind, const QString& fields, const QString& previousHash)
{
    db.execute(QStringLiteral("select change_segment(?, ?, ?)"), { kind, fields, previousHash });
}
