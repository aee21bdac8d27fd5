/*
 * Tells the user at start-up what is coming due and what fell due while the program was not in
 * use. The settings are loaded once, each reminder that is switched on counts its cases in the
 * database, and its message or window appears when a count is above zero. Most kinds also count
 * the missed days, measured from the last recorded start. That start is moved forward as the last
 * step, so the missed periods must be worked out before it.
 */
#include "main/ui/StartupReminders.h"

#include "access/OperatorAccounts.h"
#include "base/Clock.h"
#include "base/TextRules.h"
#include "base/ui/Messages.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/RetirementReminder.h"
#include "main/ServerBackupReminder.h"
#include "main/StartupReminderCounts.h"
#include "main/ui/TfrmBithSearch.h"
#include "records/ui/MainList.h"
#include "settings/AppContext.h"

#include <QStringList>
#include <algorithm>

namespace {

// Five entries serve the five contract renewals, counts[1] to counts[5], and the four certificate
// reviews. The index is not checked, so a longer count array needs more entries here.
const char* const kOrdinals[] = { "一", "二", "三", "四", "五" };

template <size_t N> bool anyDue(const std::array<int, N>& counts)
{
    return std::any_of(counts.begin(), counts.end(), [](int count) { return count > 0; });
}

// Element 0 is the contract itself and elements 1 to 5 its renewals, which is why the ordinal
// index is i - 1. Counts of { 2, 0, 1, 0, 0, 0 } give 2 for the contract, 0 for the first renewal
// and 1 for the second; zero lines are kept.
QString contractText(const std::array<int, 6>& counts)
{
    QString text = QStringLiteral("劳动合同中有合同到期！请到【档案管理】下的\n〖劳动合同〗中查询。\n\n"
                                  "劳动合同即将到期：%1人")
                       .arg(counts[0]);
    for (size_t i = 1; i < counts.size(); ++i)
        text += QStringLiteral("\n第%1次续签将到期：%2人").arg(QString::fromUtf8(kOrdinals[i - 1])).arg(counts[i]);
    return text;
}

// Here element 0 is already the first review, so the ordinal index is i itself, unlike in
// contractText.
QString certificateText(const std::array<int, 4>& counts)
{
    QString text = QStringLiteral("证件资料中有证件复审到期！请到【档案管理】下的\n〖证件资料〗中查询。\n");
    for (size_t i = 0; i < counts.size(); ++i)
        text += QStringLiteral("\n第%1次复审将到期：%2人").arg(QString::fromUtf8(kOrdinals[i])).arg(counts[i]);
    return text;
}

// Leave due to end soon and leave already overdue, each counted once.
QString leaveText(int coming, int overdue)
{
    const QString where = QStringLiteral("请到【档案管理】下的\n〖请销假情况〗中查询。\n");
    // With nothing coming, the heading speaks of overdue leave instead. The caller makes sure that
    // at least one of the two numbers is above zero.
    if (coming == 0)
        return QStringLiteral("请销假情况中有已超期未销假的人员！") + where
            + QStringLiteral("\n已超期：%1人").arg(overdue);
    QString text = QStringLiteral("请销假情况中有销假即将到期人员！") + where
        + QStringLiteral("\n销假即将到期人员：%1人").arg(coming);
    if (overdue > 0)
        text += QStringLiteral("\n已超期：%1人").arg(overdue);
    return text;
}

QString probationText(int count)
{
    return QStringLiteral("劳动合同中有试用期即将结束的人员！请到【档案管理】下的\n〖劳动合同〗中查询。\n\n"
                          "试用期即将结束：%1人")
        .arg(count);
}

QString retirementText(const RetirementReminder::Counts& counts)
{
    QString text = QStringLiteral("有人员已到或即将到达法定退休时间！请到【系统管理】下的\n〖退休提醒〗中查询。\n\n"
                                  "已到或即将到法定退休时间：%1人")
                       .arg(counts.due);
    // The due line stands even at 0, because people without a retirement category are enough to
    // bring up this message.
    if (counts.categoryMissing > 0)
        text += QStringLiteral("\n退休类别未填写：%1人").arg(counts.categoryMissing);
    return text;
}

// Adds up the stages, so that the missed line can give one number for contracts or certificates.
// Counts of { 1, 0, 2, 0 } give 3.
template <size_t N> int total(const std::array<int, N>& counts)
{
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

// What fell due on the days the program was not opened, counted by `count` for a period
// given as its first day and days after it; 0 when there were no such days.
template <typename Count> int missedCount(const ReminderSettings& settings, const QDate& today, Count count)
{
    // An invalid date means there were no missed days. Otherwise the period is passed as a start
    // and a distance: from 3 March to 7 March becomes 3 March and 4 days.
    QDate from = settings.missedFrom(today);
    return from.isValid() ? count(from, int(from.daysTo(settings.missedTo(today)))) : 0;
}

QString missedLine(const ReminderSettings& settings, int count)
{
    return QStringLiteral("\n\n上次启动软件（%1）以来已到期：%2人").arg(toStoredDate(settings.lastStart)).arg(count);
}

// Shows a reminder's message when anything is coming or was missed.
void remind(
    QWidget* parent, const QString& caption, bool coming, QString text, const ReminderSettings& settings, int missed)
{
    // The caller has already built the text, which may hold nothing but zero counts. It is still
    // shown when something was missed, with the missed line added at the end.
    if (!coming && missed == 0)
        return;
    if (missed > 0)
        text += missedLine(settings, missed);
    Messages::information(parent, text, caption);
}

void remindBirthdays(MainList& list, Database& db, const ReminderSettings& settings, const QDate& today)
{
    int coming = StartupReminderCounts::birthdays(db, today, settings.birthdayDays);
    int missed = missedCount(settings, today,
        [&db](const QDate& from, int days) { return StartupReminderCounts::birthdays(db, from, days); });
    // The window lists the people itself, so no text is built. After missed birthdays its period
    // starts at the first missed day, so that past and coming ones appear in one list.
    if (coming > 0 || missed > 0)
        TfrmBithSearch::open(list, today, missed > 0 ? settings.missedFrom(today) : today);
}

void remindContracts(QWidget* parent, Database& db, const ReminderSettings& settings, const QDate& today)
{
    std::array<int, 6> counts = StartupReminderCounts::contracts(db, today, settings.contractDays);
    // The lambda repeats the count above for the missed period, with the days of that period in
    // place of the configured days ahead.
    int missed = missedCount(settings, today,
        [&db](const QDate& from, int days) { return total(StartupReminderCounts::contracts(db, from, days)); });
    remind(parent, QStringLiteral("劳动合同到期提醒"), anyDue(counts), contractText(counts), settings, missed);
}

void remindCertificates(QWidget* parent, Database& db, const ReminderSettings& settings, const QDate& today)
{
    std::array<int, 4> counts = StartupReminderCounts::certificateReviews(db, today, settings.certificateDays);
    int missed = missedCount(settings, today, [&db](const QDate& from, int days) {
        return total(StartupReminderCounts::certificateReviews(db, from, days));
    });
    remind(parent, QStringLiteral("证件复审到期提醒"), anyDue(counts), certificateText(counts), settings, missed);
}

void remindProbation(QWidget* parent, Database& db, const ReminderSettings& settings, const QDate& today)
{
    int count = StartupReminderCounts::probationEnds(db, today, settings.probationDays);
    int missed = missedCount(settings, today,
        [&db](const QDate& from, int days) { return StartupReminderCounts::probationEnds(db, from, days); });
    remind(parent, QStringLiteral("转正提醒"), count > 0, probationText(count), settings, missed);
}

} // namespace

void askForStatutoryReminders(QWidget* parent)
{
    // Other operators are not asked, and nothing is stored for them, so the question still waits
    // for the administrator.
    if (!OperatorAccounts::isAdministrator(app().session().CurrentOperator))
        return;
    try {
        Database& db = app().db();
        if (!ReminderSettings::statutoryQuestionDue(db))
            return;
        const bool on = Messages::question(parent,
            QStringLiteral("本程序可以在启动时提醒已到或即将到达法定退休时间的人员和试用期即将结束的人员。"
                           "本档案还没有开启这两项提醒，要现在开启吗？\n（以后可以在〖其它参数设置〗中修改。）"),
            QStringLiteral("退休和转正提醒"));
        // A refusal is stored as well as a consent. If storing fails, the error is shown and the
        // start-up goes on.
        ReminderSettings::answerStatutoryQuestion(db, on);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}

void runStartupReminders(MainList& list)
{
    // The day is fixed here and passed down, so the reminders of a run work with the same date
    // even when messages stay open past midnight.
    runStartupRemindersOn(list, Clock::today());
}

void runStartupRemindersOn(MainList& list, const QDate& today)
{
    QWidget* parent = list.window();
    try {
        Database& db = app().db();
        // Loaded before recordStart below changes the mark, so lastStart still names the previous
        // start when the missed periods are worked out.
        ReminderSettings settings = ReminderSettings::load(db);
        if (settings.birthdays)
            remindBirthdays(list, db, settings, today);
        if (settings.contracts)
            remindContracts(parent, db, settings, today);
        if (settings.certificates)
            remindCertificates(parent, db, settings, today);
        if (settings.leave) {
            // An open leave stays open until it is closed: what fell due on the days the program
            // was not opened is overdue now and counted there, once.
            const int overdue = StartupReminderCounts::leaveOverdue(db, today);
            // leaveReturns is taken to include the overdue leave, so that part is subtracted to
            // count each leave once: 5 returns with 2 overdue leave 3 coming.
            const int coming = StartupReminderCounts::leaveReturns(db, today, settings.leaveDays) - overdue;
            if (coming > 0 || overdue > 0)
                Messages::information(parent, leaveText(coming, overdue), QStringLiteral("销假到期提醒"));
        }
        if (settings.probation)
            remindProbation(parent, db, settings, today);
        if (settings.retirement) {
            // Retirement has no separate missed period; the count for today is all that is looked
            // at.
            RetirementReminder::Counts counts = RetirementReminder::count(db, today, settings.retirementDays);
            if (counts.due > 0 || counts.categoryMissing > 0)
                Messages::information(parent, retirementText(counts), QStringLiteral("退休提醒"));
        }
        // Not a reminder a clerk can switch off: an archive nobody backs up is everyone's loss.
        if (std::optional<QString> text = ServerBackupReminder::warning(db.services().serverBackups(), Clock::now()))
            Messages::warning(parent, *text, QStringLiteral("服务器备份提醒"));
        // Only a run that got through moves the mark: what an error stopped comes again.
        ReminderSettings::recordStart(db, today);
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}
