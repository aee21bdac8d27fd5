/*
 * Finds personnel records through both the live table baseinfo and change_history, so a record
 * renumbered or deleted since is still reached by an old number or name. Typed text becomes ids in
 * find(), which has byId() fill in each person. condition() turns ids into a piece of SQL for a
 * larger query over the history.
 */
#include "history/HistoryPeople.h"

#include "db/Database.h"
#include "db/Statement.h"

namespace {

// A count of 3 gives "?,?,?"; 0 gives an empty string.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

void appendIds(const QList<qint64>& ids, QVariantList& values)
{
    for (qint64 id : ids)
        values << id;
}

} // namespace

QString HistoryPerson::stateText() const
{
    switch (state) {
    case State::Current:
        return QStringLiteral("在职");
    case State::Resigned:
        return QStringLiteral("离职");
    default:
        return QStringLiteral("档案已删除");
    }
}

QString HistoryPerson::choiceText() const
{
    const QString where = department.isEmpty() ? stateText() : department + QStringLiteral("，") + stateText();
    return QStringLiteral("%1 %2（%3）").arg(bid, name, where);
}

QList<HistoryPerson> HistoryPeople::find(Database& db, const QString& numberOrName)
{
    const QString text = numberOrName.trimmed();
    QList<HistoryPerson> people;
    if (text.isEmpty())
        return people;
    // The union drops duplicates, so a record matched by both tables comes back once, in ascending
    // order of id.
    Statement ids = db.prepare(QStringLiteral(
        "select id from baseinfo where BID=? or Name=? union "
        "select rid from change_history where tbl='baseinfo' and rid is not null and (bid=? or label=?) order by 1"));
    ids.bindAll({ text, text, text, text });
    QList<qint64> found;
    while (ids.next())
        found << ids.integer(0);
    for (qint64 id : found)
        people << byId(db, id);
    return people;
}

HistoryPerson HistoryPeople::byId(Database& db, qint64 id)
{
    HistoryPerson person;
    person.id = id;
    Statement row = db.prepare(QStringLiteral("select BID, Name, Department, sflz from baseinfo where id=?"));
    row.bind(1, id);
    if (row.next()) {
        person.bid = row.text(0);
        person.name = row.text(1);
        person.department = row.text(2);
        person.state = row.integer(3) == 0 ? HistoryPerson::State::Current : HistoryPerson::State::Resigned;
        return person;
    }
    // With no row left in baseinfo, the newest history entry supplies the last number and name. If
    // that is missing too, both stay empty and the state is still Deleted.
    Statement last = db.prepare(QStringLiteral(
        "select bid, label from change_history where tbl='baseinfo' and rid=? order by id desc limit 1"));
    last.bind(1, id);
    if (last.next()) {
        person.bid = last.text(0);
        person.name = last.text(1);
    }
    person.state = HistoryPerson::State::Deleted;
    return person;
}

QString HistoryPeople::condition(const QList<qint64>& ids, QVariantList& values)
{
    // %1 stands four times in the SQL below and arg() fills each one, so the ids are appended four
    // times: two ids make eight values. A changed number of %1 needs the same number of appendIds
    // calls.
    const QString marks = placeholders(int(ids.size()));
    appendIds(ids, values);
    appendIds(ids, values);
    appendIds(ids, values);
    appendIds(ids, values);
    return QStringLiteral("(m.pid in (%1) or (m.tbl='baseinfo' and m.rid in (%1)) or (m.pid is null and "
                          "m.tbl<>'baseinfo' and m.bid in (select c.bid from change_history c where "
                          "c.tbl='baseinfo' and c.rid in (%1) union select BID from baseinfo where id in (%1))))")
        .arg(marks);
}
