#pragma once

#include <QDate>
#include <array>

class Database;

// The reminder switches and their days ahead, as kept in the one row of `baseset`.
struct ReminderSettings {
    bool birthdays = false;
    int birthdayDays = 7;
    bool contracts = false;
    int contractDays = 30;
    bool certificates = false;
    int certificateDays = 30;
    bool leave = false;
    int leaveDays = 3;
    bool retirement = false;
    int retirementDays = 90;
    bool probation = false;
    int probationDays = 15;
    QDate lastStart; // the day of the last start whose reminders ran; invalid before the first

    // Throws DbError.
    static ReminderSettings load(Database& db);
    // The days that fell between the last start and today, when the program was not opened:
    // from the day after the last start to yesterday. Invalid dates when there were none.
    QDate missedFrom(const QDate& today) const;
    QDate missedTo(const QDate& today) const;
    // Remembers today as the last start. Throws DbError.
    static void recordStart(Database& db, const QDate& today);

    // An archive of an earlier version has the retirement and probation reminders off: its
    // administrator is asked once whether to switch them on.
    static bool statutoryQuestionDue(Database& db);
    static void answerStatutoryQuestion(Database& db, bool switchOn);
};

// What falls due from `today` to `today` plus `days`, both ends included. Each throws DbError.
// Contracts, certificates and leave count only when their employee has a record (resigned
// staff included), as the lists the reminders point to show them.
namespace StartupReminderCounts {
int birthdays(Database& db, const QDate& today, int days);
// The contracts' own ends, then the ends of the first to fifth renewal.
std::array<int, 6> contracts(Database& db, const QDate& today, int days);
// The first to fourth review of a certificate.
std::array<int, 4> certificateReviews(Database& db, const QDate& today, int days);
// Leave not yet cancelled whose cancellation date falls due or has passed already.
int leaveReturns(Database& db, const QDate& today, int days);
// Open leave whose return day has passed: 已超期.
int leaveOverdue(Database& db, const QDate& today);
// Contracts of current staff whose probation ends.
int probationEnds(Database& db, const QDate& today, int days);
} // namespace StartupReminderCounts
