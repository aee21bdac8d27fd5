/*
 * Reads the change history for display, verifies its hash chain and derives a person's career from
 * it. Listing and opening a group share conditions(), which turns a filter into SQL over the alias
 * m with positional values. check() walks the entries by id and compares number, link to the
 * predecessor and recomputed hash, passing over breaks that an administrator has marked. Such a
 * mark is itself an entry, written by acknowledgeBreak() and read back by acknowledgedBreaks().
 * New segments and the last hash come from ChangeCapture, whose column order sealOf() depends on.
 */
#include "history/ChangeHistory.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "history/ChangeCaptions.h"
#include "history/ChangeCheckpoint.h"
#include "history/HistoryPeople.h"

#include <QCryptographicHash>
#include <algorithm>
#include <limits>

namespace {

// readEntry() reads these thirteen columns by position, 0 to 12, and lines() reads the group's
// count behind them at 13. A column added here shifts those indexes.
const QString kEntryColumns = QStringLiteral(
    "h.id, h.grp, h.at, h.operator, h.host, h.kind, h.tbl, h.rid, h.bid, h.label, h.action, h.fields, h.pid");

ChangeEntry readEntry(const Statement& row)
{
    ChangeEntry entry;
    entry.id = row.integer(0);
    entry.group = row.integer(1);
    entry.at = row.text(2);
    entry.operatorName = row.text(3);
    entry.host = row.text(4);
    entry.kind = row.text(5);
    entry.table = row.text(6);
    entry.rowId = row.integer(7);
    entry.bid = row.text(8);
    entry.label = row.text(9);
    entry.action = row.text(10);
    entry.fields = ChangeFields::decode(row.text(11));
    // A missing person becomes 0.
    entry.personId = row.isNull(12) ? 0 : row.integer(12);
    return entry;
}

// Entries of a kind: named so by their writer, or showing it by their table and action.
QString kindCondition(const QString& kind, QVariantList& values)
{
    // Handled apart because ChangeCaptions::kind() derives this kind from the changed columns, so
    // the stored kind cannot be relied on to find it.
    if (kind == ChangeKind::Bookkeeping) {
        // One changed column, the day of the last start (entries of a program that recorded it).
        values << QStringLiteral("laststart\x1f%") << QStringLiteral("%\x1e_%");
        return QStringLiteral("(m.tbl='baseset' and m.action='U' and m.fields like ? and m.fields not like ?)");
    }
    QStringList alternatives { QStringLiteral("m.kind=?") };
    values << kind;
    // "劳动合同新增" matches entries that store this kind, and also those with an empty or null kind
    // whose table is ldht and whose action is I.
    for (const auto& [table, action] : ChangeKind::unnamedRows(kind)) {
        alternatives << QStringLiteral("(coalesce(m.kind, '')='' and m.tbl=? and m.action=?)");
        values << table << action;
    }
    // The brackets are needed because conditions() joins its parts with "and", which binds tighter
    // than "or".
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The filter as SQL over the alias m, with its values in order.
QString conditions(const ChangeFilter& filter, QVariantList& values)
{
    // Binding is by position, so each part must add its values in the order of its placeholders,
    // and at the same moment as its text.
    QStringList parts;
    if (filter.from.isValid()) {
        parts << QStringLiteral("m.at>=?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        parts << QStringLiteral("m.at<?");
        // The last day is included whole: for the 5th the limit is "before the 6th", so an entry
        // written late on the 5th still matches.
        values << filter.to.addDays(1).toString(Qt::ISODate);
    }
    if (!filter.operatorName.isEmpty()) {
        parts << QStringLiteral("m.operator=?");
        values << filter.operatorName;
    }
    // A list of people takes precedence; the single `person` text is then ignored.
    if (!filter.people.isEmpty())
        parts << HistoryPeople::condition(filter.people, values);
    else if (!filter.person.isEmpty()) {
        // The text may be the person's number or the label, but the label counts only on entries
        // that carry a number.
        parts << QStringLiteral("(m.bid=? or (m.bid is not null and m.label=?))");
        values << filter.person << filter.person;
    }
    if (!filter.kind.isEmpty())
        parts << kindCondition(filter.kind, values);
    if (!filter.table.isEmpty()) {
        parts << QStringLiteral("m.tbl=?");
        values << filter.table;
    }
    // "1=1" keeps the callers' "where … and …" valid when nothing is filtered.
    return parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));
}

void bindList(Statement& statement, const QVariantList& values)
{
    // Placeholders are numbered from 1, the list from 0.
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
}

} // namespace

QString ChangeHistory::sealedRowColumns()
{
    // sealOf() skips the hash at index 1, and check() reads the id at 2 and the time at 3, so
    // these positions must hold.
    return QStringLiteral("prev, hash, %1").arg(ChangeCapture::sealedColumns());
}

// The entry's hash as ChangeCapture::seal() makes it, straight from the stored bytes (a text
// and a number read as text are the UTF-8 the seal joined).
QByteArray ChangeHistory::sealOf(const Statement& row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The last column is the person. It alone is left out of the hash when null; other null
    // columns are hashed as a marker.
    const int last = row.columnCount() - 1;
    for (int column = 0; column < row.columnCount(); ++column) {
        if (column == 1)
            continue; // the hash itself
        if (column == last && row.isNull(column))
            break; // no person: sealed as entries were before the history kept one
        // The separator goes before a column, so leaving the loop early for a missing person adds
        // no trailing one. A previous hash "ab", id 7 and a null column are hashed as ab, 0x1f, 7,
        // 0x1f, 0x1b.
        if (column > 0)
            hash.addData(QByteArrayView("\x1f", 1));
        // The marker keeps a null distinct from an empty text, which adds no bytes.
        if (row.isNull(column))
            hash.addData(QByteArrayView("\x1b", 1));
        else
            hash.addData(row.bytes(column));
    }
    return hash.result().toHex();
}

bool ChangeFilter::isEmpty() const
{
    // Must test every field that conditions() uses: lines() skips conditions() when this is true,
    // so a field forgotten here would have no effect when set alone.
    return !from.isValid() && !to.isValid() && operatorName.isEmpty() && person.isEmpty() && people.isEmpty()
        && kind.isEmpty() && table.isEmpty();
}

QString ChainBreak::message() const
{
    const QString written = at.isEmpty() ? QString() : QStringLiteral("，写于 %1").arg(at);
    // Time and reason are filled in by one arg() call, so a percent sign within the stored time is
    // not taken for a placeholder.
    return QStringLiteral(
        "变更记录在第 %1 条（记录号 %2%3）处断开：%4。该条或其前后的记录已被其他程序修改、删除或插入。")
        .arg(position)
        .arg(id)
        .arg(written, reason);
}

QString ChainBreak::advice()
{
    return QStringLiteral(
        "请系统管理员处理：如果有这一天之前的备份，可以用“数据恢复”恢复该备份（其后录入的内容需要重新录入）；"
        "或者在核查之后，在“档案变更记录”窗口中按“校验”，把这处断开标记为已核查（标记本身记入变更记录）。"
        "标记之后启动时不再提醒这一处，直到出现新的断开。");
}

QList<ChangeLine> ChangeHistory::lines(Database& db, const ChangeFilter& filter, qint64 beforeGroup, int limit)
{
    // Zero or less starts at the newest group. For the next page, pass the group number of the
    // last line received; the comparison is strict, so that group is not repeated.
    const qint64 before = beforeGroup > 0 ? beforeGroup : std::numeric_limits<qint64>::max();
    QVariantList values;
    QString sql;
    if (filter.isEmpty()) {
        // A group is listed by its first entry, whose id is the group's: the newest screen is
        // read backwards from the end of the table, however long the history is.
        sql = QStringLiteral("select %1, (select count(*) from change_history c where c.grp=h.id) "
                             "from change_history h where h.id=h.grp and h.id<? order by h.id desc limit ?")
                  .arg(kEntryColumns);
        values << before << limit;
    } else {
        QString where = conditions(filter, values);
        // A group is listed by its first entry that matches, with the number that match.
        sql = QStringLiteral("select %1, g.n from change_history h join (select m.grp, min(m.id) as first, "
                             "count(*) as n from change_history m where %2 and m.grp<? group by m.grp "
                             "order by m.grp desc limit ?) g on g.first=h.id order by h.grp desc")
                  .arg(kEntryColumns, where);
        // Appended after the filter's values because these two placeholders come last in the SQL.
        values << before << limit;
    }
    Statement query = db.prepare(sql);
    bindList(query, values);
    QList<ChangeLine> result;
    while (query.next())
        result.append({ readEntry(query), int(query.integer(13)) });
    return result;
}

QList<ChangeEntry> ChangeHistory::group(Database& db, qint64 group, const ChangeFilter& filter)
{
    QVariantList values;
    QString where = conditions(filter, values);
    // The entry is joined to itself by id: the columns are written for the alias h and the filter
    // for m.
    Statement query = db.prepare(
        QStringLiteral("select %1 from change_history h, change_history m where m.id=h.id and h.grp=? and %2 "
                       "order by h.id")
            .arg(kEntryColumns, where));
    query.bind(1, group);
    // The group number holds placeholder 1, so the filter's first value goes to 2.
    for (int i = 0; i < values.size(); ++i)
        query.bind(i + 2, values[i]);
    QList<ChangeEntry> entries;
    while (query.next())
        entries.append(readEntry(query));
    return entries;
}

QStringList ChangeHistory::operators(Database& db)
{
    // Every operator there is, and every name the history holds that is no longer one.
    QStringList names;
    Statement query = db.prepare(QStringLiteral("select username from operator order by id"));
    while (query.next())
        names << query.text(0);
    return names;
}

qint64 ChangeHistory::count(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from change_history")).toLongLong();
}

namespace {

// These names are stored inside history entries. Renaming one would make earlier marks unreadable,
// and their breaks would be reported again.
const QString kBrokenEntry = QStringLiteral("broken_entry");
const QString kBrokenHash = QStringLiteral("broken_hash");
const QString kBrokenReason = QStringLiteral("broken_reason");

// The breaks administrators examined: entry id and the hash the entry had then.
QSet<QString> acknowledgedBreaks(Database& db)
{
    QSet<QString> breaks;
    Statement rows = db.prepare(QStringLiteral(
        "select fields from change_history where tbl='change_history' and action='S' and kind=? order by id"));
    rows.bind(1, ChangeKind::BreakExamined);
    while (rows.next()) {
        QString id, hash;
        // The fields are found by name, so their order within the entry does not matter.
        for (const ChangeField& field : ChangeFields::decode(rows.text(0))) {
            if (field.column == kBrokenEntry)
                id = field.after.text;
            else if (field.column == kBrokenHash)
                hash = field.after.text;
        }
        // The key joins both, as in "57:" followed by the hash. If entry 57 later holds another
        // hash, the old mark no longer covers it.
        breaks.insert(id + QLatin1Char(':') + hash);
    }
    return breaks;
}

} // namespace

void ChangeHistory::acknowledgeBreak(Database& db, const ChainBreak& broken)
{
    // The mark is appended with the current last hash as its predecessor; the broken entry itself
    // stays as it is.
    startSegment(db, ChangeKind::BreakExamined, lastHash(db),
        { { kBrokenEntry, {}, { ChangeField::Kind::Integer, QString::number(broken.id) } },
            { kBrokenHash, {}, { ChangeField::Kind::Text, broken.hash } },
            { kBrokenReason, {}, { ChangeField::Kind::Text, broken.reason } } });
}

std::optional<ChainBreak> ChangeHistory::check(Database& db, qint64 newest)
{
    const QSet<QString> acknowledged = acknowledgedBreaks(db);
    // With a highest id of 1000 and `newest` 200, reading starts at 801. If `newest` exceeds the
    // history, or is zero or less, it starts at 1.
    qint64 from = 1;
    if (newest > 0)
        from = std::max<qint64>(
            1, db.scalar(QStringLiteral("select coalesce(max(id), 0) from change_history")).toLongLong() - newest + 1);
    Statement rows
        = db.prepare(QStringLiteral("select %1 from change_history where id>=? order by id").arg(sealedRowColumns()));
    rows.bind(1, from);
    // Entries before the first one read: their ids run from 1 in an unbroken chain (counting
    // them would read the whole table, which the check of the newest entries is to avoid).
    qint64 position = from - 1;
    QByteArray previous;
    qint64 expectedId = from;
    bool first = true;
    while (rows.next()) {
        ++position;
        const qint64 id = rows.integer(2);
        QString reason;
        // The first mismatch names the reason: a gap in the numbers, then the link, then the
        // content. The first row read has no predecessor at hand, so its link is not compared, but
        // its id must equal `from`.
        if (id != expectedId)
            reason = QStringLiteral("记录号不连续，前面的记录缺失或被插入");
        else if (!first && QByteArrayView(previous) != rows.bytes(0))
            reason = QStringLiteral("与前一条记录的链接不符");
        else if (QByteArrayView(sealOf(rows)) != rows.bytes(1))
            reason = QStringLiteral("内容与校验值不符");
        const QString hash = rows.text(1);
        // A marked break does not end the walk; later entries are still checked.
        if (!reason.isEmpty() && !acknowledged.contains(QString::number(id) + QLatin1Char(':') + hash))
            return ChainBreak { position, id, reason, rows.text(3), hash };
        // Copied, because it is compared after the query has moved to the next row. It is the
        // stored hash, not the recomputed one, so altered content alone is reported at its own
        // entry and not again at the next.
        previous = rows.bytes(1).toByteArray();
        // Counting resumes from the id found: if 5 and 6 are missing, 7 is the break and 8 is
        // expected next.
        expectedId = id + 1;
        first = false;
    }
    // Also the result for an empty history, and when every break found has been marked.
    return std::nullopt;
}

void ChangeHistory::startSegment(
    Database& db, const QString& kind, const QString& previousHash, const QList<ChangeField>& notes)
{
    ChangeCapture::startSegment(db, kind, ChangeFields::encode(notes), previousHash);
}

QString ChangeHistory::lastHash(Database& db)
{
    return ChangeCapture::lastHash(db);
}

qint64 ChangeHistory::clearForInitialisation(Database& db)
{
    // Counted before the deletion, since the number removed is the return value.
    qint64 entries = count(db);
    // Lives until the function returns, so it spans the deletion of the entries and of their
    // checkpoints.
    ChangePause pause(db);
    db.execute(QStringLiteral("delete from change_history"));
    ChangeCheckpoints::clearForInitialisation(db);
    return entries;
}

namespace {

QString shownValue(const ChangeField::Value& value)
{
    return value.kind == ChangeField::Kind::Null ? QString() : value.text;
}

QString fromTo(const ChangeField& field)
{
    // A null side is left blank, so a first department reads as an arrow followed by the new name.
    return QStringLiteral("%1 → %2").arg(shownValue(field.before), shownValue(field.after));
}

// The steps one change of the record makes in a career.
void addSteps(const ChangeEntry& entry, QList<CareerStep>& steps)
{
    auto step = [&](const QString& event, const QString& detail) {
        steps.append({ entry.at, event, detail, entry.operatorName });
    };
    // Creating or deleting the record makes exactly one step, whatever fields the entry carries.
    if (entry.action == QLatin1String("I")) {
        step(QStringLiteral("调入"), QStringLiteral("建立档案（%1）").arg(entry.kind));
        return;
    }
    if (entry.action == QLatin1String("D")) {
        step(QStringLiteral("调出"), QStringLiteral("删除档案"));
        return;
    }
    const bool transfer = entry.kind == QStringLiteral("员工调动");
    // One step for each tracked column, so an update of department and title gives two steps with
    // the same time and operator. Other columns give none.
    for (const ChangeField& field : entry.fields) {
        const QString column = field.column.toLower();
        if (column == QLatin1String("sflz"))
            step(shownValue(field.after) == QLatin1String("1") ? QStringLiteral("离职") : QStringLiteral("复职"),
                entry.kind);
        else if (column == QLatin1String("department"))
            step(transfer ? QStringLiteral("调动") : QStringLiteral("部门"), fromTo(field));
        else if (column == QLatin1String("technical"))
            step(QStringLiteral("职称"), fromTo(field));
        else if (column == QLatin1String("business"))
            step(QStringLiteral("职务"), fromTo(field));
        else if (column == QLatin1String("bid"))
            step(QStringLiteral("编号"), fromTo(field));
    }
}

} // namespace

QList<CareerStep> ChangeHistory::career(Database& db, qint64 personId)
{
    // The person's record by its row, so that a change of number does not split the career.
    Statement query
        = db.prepare(QStringLiteral("select %1 from change_history h where h.tbl='baseinfo' and h.rid=? order by h.id")
                         .arg(kEntryColumns));
    // `personId` is the row id of the baseinfo record, not the number in bid, which can itself
    // change and then appears as a step.
    query.bind(1, personId);
    QList<CareerStep> steps;
    while (query.next())
        addSteps(readEntry(query), steps);
    return steps;
}
