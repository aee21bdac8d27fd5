/*
 * Reads and updates the reminder settings in baseset and counts what falls due for the start-up
 * reminders. Most counts take a window from today to today plus days and run a select count(*)
 * that compares dates in their stored form. The caller loads the settings, passes their days ahead
 * to the counts and records the start. recordStart() has to come after load(), since the missed
 * days are worked out from the previous start.
 */
#include "main/StartupReminderCounts.h"

#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "history/ChangeCaptions.h"
#include "main/BirthdayReminder.h"

namespace {

// The order is that of the array contracts() returns: slot 0 is EndDate, slot 3 is End3. A column
// added here needs a larger array there and in the header.
const char* const kContractEnds[] = { "EndDate", "End1", "End2", "End3", "End4", "End5" };
const char* const kCertificateReviews[] = { "Z_Fu1", "Z_Fu2", "Z_Fu3", "Z_Fu4" };

// Rows of a table whose date column falls within the period and whose employee has a record.
int countDue(Database& db, const char* table, const char* column, const QDate& today, int days)
{
    // Table and column names cannot be bound, so they are put into the text and must come from the
    // constants in this file; only the dates are bound.
    QString sql = QStringLiteral("select count(*) from %1 where (%2 between ? and ?) "
                                 "and exists (select 1 from baseinfo where baseinfo.BID=%1.BID)")
                      .arg(QLatin1String(table), QLatin1String(column));
    // With today 10 May and 30 days the window is 10 May to 9 June, both included.
    return db.scalar(sql, { toStoredDate(today), toStoredDate(today.addDays(days)) }).toInt();
}

} // namespace

ReminderSettings ReminderSettings::load(Database& db)
{
    ReminderSettings s;
    Statement row = db.prepare(QStringLiteral("select IsBirth, AlerDays, ishetong, alerhetong, iszhen, alerzhen, "
                                              "isjia, alerjia, istuixiu, alertuixiu, iszhuanzheng, alerzhuanzheng, "
                                              "laststart from baseset order by id limit 1"));
    // Without a row the defaults of the struct stand, with every reminder off.
    if (!row.next())
        return s;
    s.birthdays = row.integer(0) != 0;
    s.birthdayDays = int(row.integer(1));
    s.contracts = row.integer(2) != 0;
    s.contractDays = int(row.integer(3));
    s.certificates = row.integer(4) != 0;
    s.certificateDays = int(row.integer(5));
    s.leave = row.integer(6) != 0;
    s.leaveDays = int(row.integer(7));
    s.retirement = row.integer(8) != 0;
    s.retirementDays = int(row.integer(9));
    s.probation = row.integer(10) != 0;
    s.probationDays = int(row.integer(11));
    s.lastStart = fromStoredDate(row.text(12));
    return s;
}

QDate ReminderSettings::missedFrom(const QDate& today) const
{
    // Last start 3 May and today 7 May give 4 May here and 6 May from missedTo(). After a start
    // yesterday, today or on a later date there is no gap, and the date is invalid.
    return lastStart.isValid() && lastStart.addDays(1) < today ? lastStart.addDays(1) : QDate();
}

QDate ReminderSettings::missedTo(const QDate& today) const
{
    // Asks missedFrom() so that both ends are valid or invalid together.
    return missedFrom(today).isValid() ? today.addDays(-1) : QDate();
}

void ReminderSettings::recordStart(Database& db, const QDate& today)
{
    db.execute(QStringLiteral("update baseset set laststart=?"), { toStoredDate(today) });
}

bool ReminderSettings::statutoryQuestionDue(Database& db)
{
    // Null counts as 0 in all three columns. The question is due while it is unanswered and at
    // least one of the two reminders is off.
    return db.scalar(QStringLiteral("select count(*) from baseset where coalesce(statutory_asked, 0)=0 "
                                    "and (coalesce(istuixiu, 0)=0 or coalesce(iszhuanzheng, 0)=0)"))
               .toInt()
        > 0;
}

void ReminderSettings::answerStatutoryQuestion(Database& db, bool switchOn)
{
    ChangeScope scope(db, ChangeKind::Parameters);
    // Either answer sets statutory_asked, which ends the question; a no leaves both switches as
    // they are.
    if (switchOn)
        db.execute(QStringLiteral("update baseset set istuixiu=1, iszhuanzheng=1, statutory_asked=1"));
    else
        db.execute(QStringLiteral("update baseset set statutory_asked=1"));
}

int StartupReminderCounts::birthdays(Database& db, const QDate& today, int days)
{
    return BirthdayReminder::count(db, today, today.addDays(days));
}

std::array<int, 6> StartupReminderCounts::contracts(Database& db, const QDate& today, int days)
{
    std::array<int, 6> counts {};
    // One query for each column, so a contract with two ends inside the window counts in two
    // slots.
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = countDue(db, "ldht", kContractEnds[i], today, days);
    return counts;
}

std::array<int, 4> StartupReminderCounts::certificateReviews(Database& db, const QDate& today, int days)
{
    std::array<int, 4> counts {};
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = countDue(db, "zhengjian", kCertificateReviews[i], today, days);
    return counts;
}

int StartupReminderCounts::leaveReturns(Database& db, const QDate& today, int days)
{
    // There is no lower bound, so leave long overdue counts too. The empty date is ruled out by
    // name because it sorts before every date and would pass the comparison.
    return db
        .scalar(QStringLiteral("select count(*) from qingjia where (Xjrq<>'' and Xjrq<=?) and Zt=? "
                               "and exists (select 1 from baseinfo where baseinfo.BID=qingjia.BID)"),
            { toStoredDate(today.addDays(days)), QStringLiteral("未销假") })
        .toInt();
}

int StartupReminderCounts::leaveOverdue(Database& db, const QDate& today)
{
    // Yesterday with 0 days ahead: on 7 May this counts return dates up to 6 May, so leave due
    // today is not yet overdue. leaveReturns() for today already includes these rows, so the two
    // must not be added up.
    return leaveReturns(db, today.addDays(-1), 0);
}

int StartupReminderCounts::probationEnds(Database& db, const QDate& today, int days)
{
    // Unlike countDue(), this asks for sflz=0 in the employee's record, which leaves out resigned
    // staff.
    return db
        .scalar(QStringLiteral("select count(*) from ldht where (Syqz between ? and ?) "
                               "and exists (select 1 from baseinfo where baseinfo.BID=ldht.BID and sflz=0)"),
            { toStoredDate(today), toStoredDate(today.addDays(days)) })
        .toInt();
}
