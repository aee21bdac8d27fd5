#include "main/BirthdayReminder.h"

#include "app/TextRules.h"
#include "db/Database.h"

namespace {
const QString kMonthDay = QStringLiteral("strftime('%m-%d',BirthDate)");
}

StaffFilter BirthdayReminder::filter(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return { QStringLiteral("0"), {} };
    if (to >= from.addYears(1))
        return { kMonthDay + QStringLiteral(" is not null"), {} };
    QString s = toMonthDay(from);
    QString e = toMonthDay(to);
    if (s <= e)
        return { kMonthDay + QStringLiteral(" between ? and ?"), { s, e } };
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
