#include "main/ui/StartupReminders.h"

#include "app/AppContext.h"
#include "app/ui/Messages.h"
#include "db/DbError.h"
#include "main/StartupReminderCounts.h"
#include "main/ui/MainList.h"
#include "main/ui/TfrmBithSearch.h"

#include <QStringList>
#include <algorithm>

namespace {

const char* const kOrdinals[] = { "一", "二", "三", "四", "五" };

template <size_t N> bool anyDue(const std::array<int, N>& counts)
{
    return std::any_of(counts.begin(), counts.end(), [](int count) { return count > 0; });
}

QString contractText(const std::array<int, 6>& counts)
{
    QString text = QStringLiteral("劳动合同中有合同到期！请到【档案管理】下的\n〖劳动合同〗中查询。\n\n"
                                  "劳动合同即将到期：%1人")
                       .arg(counts[0]);
    for (size_t i = 1; i < counts.size(); ++i)
        text += QStringLiteral("\n第%1次续签将到期：%2人").arg(QString::fromUtf8(kOrdinals[i - 1])).arg(counts[i]);
    return text;
}

QString certificateText(const std::array<int, 4>& counts)
{
    QString text = QStringLiteral("证件资料中有证件复审到期！请到【档案管理】下的\n〖证件资料〗中查询。\n");
    for (size_t i = 0; i < counts.size(); ++i)
        text += QStringLiteral("\n第%1次复审将到期：%2人").arg(QString::fromUtf8(kOrdinals[i])).arg(counts[i]);
    return text;
}

QString leaveText(int count)
{
    return QStringLiteral("请销假情况中有销假即将到期人员！请到【档案管理】下的\n〖请销假情况〗中查询。\n\n"
                          "销假即将到期人员：%1人")
        .arg(count);
}

} // namespace

void runStartupReminders(MainList& list)
{
    runStartupRemindersOn(list, QDate::currentDate());
}

void runStartupRemindersOn(MainList& list, const QDate& today)
{
    QWidget* parent = list.window();
    try {
        Database& db = app().db();
        ReminderSettings settings = ReminderSettings::load(db);
        if (settings.birthdays && StartupReminderCounts::birthdays(db, today, settings.birthdayDays) > 0)
            TfrmBithSearch::open(list, today);
        if (settings.contracts) {
            std::array<int, 6> counts = StartupReminderCounts::contracts(db, today, settings.contractDays);
            if (anyDue(counts))
                Messages::information(parent, contractText(counts), QStringLiteral("劳动合同到期提醒"));
        }
        if (settings.certificates) {
            std::array<int, 4> counts = StartupReminderCounts::certificateReviews(db, today, settings.certificateDays);
            if (anyDue(counts))
                Messages::information(parent, certificateText(counts), QStringLiteral("证件复审到期提醒"));
        }
        if (settings.leave) {
            int count = StartupReminderCounts::leaveReturns(db, today, settings.leaveDays);
            if (count > 0)
                Messages::information(parent, leaveText(count), QStringLiteral("销假到期提醒"));
        }
    } catch (const DbError& error) {
        Messages::error(parent, error.message());
    }
}
