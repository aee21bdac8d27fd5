/*
 * Turns a period into an SQL condition on the month and day of birth, and counts the current staff
 * who meet it. The count uses the same filter that callers can get for a list.
 */
#include "main/BirthdayReminder.h"

#include "base/TextRules.h"
#include "db/Database.h"

namespace {
// The month and day of a birth date written yyyy-mm-dd (a time may follow); nothing for any
// other text.
const QString kMonthDay = QStringLiteral(
    "case when substr(BirthDate, 5, 1)='-' and substr(BirthDate, 8, 1)='-' then substr(BirthDate, 6, 5) end");
}

StaffFilter BirthdayReminder::filter(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return { QStringLiteral("1=0"), {} };
    // Needed before the comparison below: 2024-03-01 to 2025-03-01 has equal month-days and would
    // otherwise match one day only.
    if (to >= from.addYears(1))
        return { kMonthDay + QStringLiteral(" is not null"), {} };
    QString s = toMonthDay(from);
    QString e = toMonthDay(to);
    if (s <= e)
        return { kMonthDay + QStringLiteral(" between ? and ?"), { s, e } };
    // From 28 December to 3 January the start sorts after the end, so a birthday matches from
    // 12-28 on or up to 01-03.
    return { QStringLiteral("%1>=? or %1<=?").arg(kMonthDay), { s, e } };
}

QStringList BirthdayReminder::columns()
{
    return { QStringLiteral("BID"), QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("BirthDate"),
        QStringLiteral("Department") };
}

int BirthdayReminder::count(Database& db, const QDate& from, const QDate& to)
{
    GridSource source = filter(from, to).currentStaff();
    Statement statement
        = db.prepare(QStringLiteral("select count(*) from %1 where %2").arg(source.from, source.condition));
    for (int i = 0; i < source.values.size(); ++i)
        statement.bind(i + 1, source.values[i]);
    return statement.next() ? int(statement.integer(0)) : 0;
}
