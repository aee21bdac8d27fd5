/*
 * Builds the line of festival names for one Gregorian date. Easter and the United States
 * Thanksgiving are tested by rule, then three constant tables are scanned: the nth weekday of a
 * month, the last weekday of a month and fixed dates. Each hit is added to the same string, so the
 * order of the tests is the order of the names on screen. The tables are built on first use and
 * only read afterwards.
 */
#include "tools/TransDateFestivals.h"

#include "tools/TTransDate.h"

#include <QList>

namespace {

// A day of the year with its names. The scan stops at the first matching row, so several festivals
// on one day must share a single row, separated by spaces within the name.
struct FixedFeast {
    int month;
    int day;
    QString name;
};

// A festival on the nth given weekday of a month. The number n counts occurrences of that weekday
// and not calendar weeks: days 1 to 7 hold the first occurrence, 8 to 14 the second, and so on.
struct NthWeekdayFeast {
    int month;
    int n;
    // The numbering is that of QDate::dayOfWeek(), so the two can be compared directly.
    int weekday; // 1 = Monday ... 7 = Sunday
    QString name;
};

// A festival on the last given weekday of a month. It needs its own type because the last
// occurrence is the fourth in some years and the fifth in others, which a fixed n cannot express.
// The weekday is numbered as in NthWeekdayFeast.
struct LastWeekdayFeast {
    int month;
    int weekday;
    QString name;
};

// Returns a reference to a function-local static, so the list is built once, on the first call,
// and later calls cost no copy.
const QList<FixedFeast>& fixedFeasts()
{
    // The rows run in date order for the reader's benefit; the scan compares month and day row by
    // row and does not depend on it. A new name for a date already listed belongs in that date's
    // row, since a second row would not be reached.
    static const QList<FixedFeast> feasts = {
        { 1, 1, QStringLiteral("元旦") },
        { 2, 2, QStringLiteral("世界湿地日") },
        { 2, 7, QStringLiteral("国际声援南非日") },
        { 2, 10, QStringLiteral("国际气象节") },
        { 2, 14, QStringLiteral("情人节") },
        { 2, 15, QStringLiteral("中国12亿人口日") },
        { 2, 21, QStringLiteral("反对殖民制度斗争日") },
        { 2, 24, QStringLiteral("第三世界青年日") },
        { 2, 28, QStringLiteral("世界居住条件调查日") },
        { 3, 1, QStringLiteral("国际海豹日") },
        { 3, 3, QStringLiteral("全国爱耳日") },
        { 3, 5, QStringLiteral("学雷锋纪念日 中国青年志愿者服务日") },
        { 3, 8, QStringLiteral("国际劳动妇女节") },
        { 3, 12, QStringLiteral("植树节 孙中逝世纪念日") },
        { 3, 14, QStringLiteral("国际警察日") },
        { 3, 15, QStringLiteral("国际消费者权益日") },
        { 3, 16, QStringLiteral("手拉手情系贫困小伙伴全国统一行动日") },
        { 3, 17, QStringLiteral("中国国医节 国际航海日") },
        { 3, 18, QStringLiteral("全国科技人才活动日") },
        { 3, 21, QStringLiteral("世界森林日 消除种族歧视国际日 世界儿歌日 世界睡眠日") },
        { 3, 22, QStringLiteral("世界水日") },
        { 3, 23, QStringLiteral("世界气象日") },
        { 3, 24, QStringLiteral("世界防治结核病日") },
        { 3, 30, QStringLiteral("巴勒斯坦国土日") },
        { 3, 31, QStringLiteral("安全教育日") },
        { 4, 1, QStringLiteral("愚人节 全国爱国卫生运动日") },
        { 4, 2, QStringLiteral("国际儿童图书日") },
        { 4, 7, QStringLiteral("世界卫生日") },
        { 4, 21, QStringLiteral("全国企业家活动日") },
        { 4, 22, QStringLiteral("世界地球日 世界法律日") },
        { 4, 23, QStringLiteral("世界图书图书和版权日 莎士比亚节") },
        { 4, 24, QStringLiteral("世界青年反对殖民主义日 亚非新闻工作者日") },
        { 4, 25, QStringLiteral("全国预防接种宣传日") },
        { 4, 26, QStringLiteral("世界知识产权日") },
        { 4, 27, QStringLiteral("联谊城日") },
        { 4, 30, QStringLiteral("全国交通安全反思日") },
        { 5, 1, QStringLiteral("国际劳动节 国际示威游行日") },
        { 5, 3, QStringLiteral("世界哮喘日") },
        { 5, 4, QStringLiteral("中国青年节 五四运动纪念日 科技传播日") },
        { 5, 5, QStringLiteral("全国碘缺乏病防治日") },
        { 5, 8, QStringLiteral("世界红十字日 世界微笑日") },
        { 5, 12, QStringLiteral("国际护士节") },
        { 5, 15, QStringLiteral("世界家庭(咨询)日") },
        { 5, 17, QStringLiteral("世界电信日") },
        { 5, 18, QStringLiteral("国际博物日") },
        { 5, 20, QStringLiteral("中国学生营养日 全国母乳喂养宣传日") },
        { 5, 26, QStringLiteral("世界向人体条件挑战日") },
        { 5, 30, QStringLiteral("『五卅』反对帝国主义运动纪念日") },
        { 5, 31, QStringLiteral("世界无烟日") },
        { 6, 1, QStringLiteral("国际儿童节") },
        { 6, 5, QStringLiteral("国际环境保护日") },
        { 6, 6, QStringLiteral("全国爱眼日") },
        { 6, 11, QStringLiteral("中国人口日") },
        { 6, 17, QStringLiteral("防治荒漠化和干旱日") },
        { 6, 20, QStringLiteral("世界难民日") },
        { 6, 22, QStringLiteral("中国儿童慈善活动日") },
        { 6, 23, QStringLiteral("国际奥林匹克日 世界手球日") },
        { 6, 25, QStringLiteral("全国土地日") },
        { 6, 26, QStringLiteral("国际禁毒日 国际宪章日") },
        { 6, 30, QStringLiteral("世界青年联欢节") },
        { 7, 1, QStringLiteral("中国共产党建党日 世界建筑日 香港回归日 亚洲\"三十亿人口日\"") },
        { 7, 2, QStringLiteral("国际体育记者日") },
        { 7, 7, QStringLiteral("中国人民抗日战争纪念日") },
        { 7, 11, QStringLiteral("世界(50亿)人口日") },
        { 7, 26, QStringLiteral("世界语(言)创建日") },
        { 7, 28, QStringLiteral("第一次世界大战爆发") },
        { 7, 30, QStringLiteral("非洲妇女日") },
        { 8, 1, QStringLiteral("中国建军节") },
        { 8, 6, QStringLiteral("国际电影节") },
        { 8, 8, QStringLiteral("中国男子节（爸爸节）") },
        { 8, 15, QStringLiteral("日本正式宣布无条件投降日") },
        { 8, 26, QStringLiteral("全国律师咨询日") },
        { 9, 3, QStringLiteral("中国抗日战争胜利纪念日") },
        { 9, 8, QStringLiteral("世界扫盲日 国际新闻工作者日") },
        { 9, 9, QStringLiteral("毛泽东逝世纪念日") },
        { 9, 10, QStringLiteral("中国教师节") },
        { 9, 14, QStringLiteral("世界清洁地球日") },
        { 9, 16, QStringLiteral("国际臭氧层保护日") },
        { 9, 18, QStringLiteral("九.一八事变纪念日") },
        { 9, 20, QStringLiteral("国际爱牙日") },
        { 9, 21, QStringLiteral("国际和平日(2002年后)") },
        { 9, 27, QStringLiteral("世界旅游日") },
        { 9, 28, QStringLiteral("孔子诞辰纪念日") },
        { 10, 1, QStringLiteral("国庆节 国际音乐日 国际老人节") },
        { 10, 2, QStringLiteral("国际和平与民主自由斗争日") },
        { 10, 4, QStringLiteral("世界动物日") },
        { 10, 8, QStringLiteral("全国高血压日 世界视觉日 国际左撇子日") },
        { 10, 9, QStringLiteral("世界邮政日(万国邮联日)") },
        { 10, 10, QStringLiteral("辛亥革命纪念日 世界精神卫生日 世界居室卫生日") },
        { 10, 11, QStringLiteral("声援南非政治犯日") },
        { 10, 13, QStringLiteral("世界保健日 国际教师节 中国少年先锋队诞辰日 采用格林威治时间为国际标准世界日") },
        { 10, 14, QStringLiteral("世界标准日") },
        { 10, 15, QStringLiteral("国际盲人节（白手杖日）") },
        { 10, 16, QStringLiteral("世界粮食日") },
        { 10, 17, QStringLiteral("世界消除贫困日") },
        { 10, 22, QStringLiteral("世界传统医药日") },
        { 10, 24, QStringLiteral("联合国日 世界发展信息日") },
        { 10, 28, QStringLiteral("世界\"男性健康日\"") },
        { 10, 31, QStringLiteral("万圣节前晚 世界勤俭日") },
        { 11, 1, QStringLiteral("万圣节") },
        { 11, 2, QStringLiteral("万灵节") },
        { 11, 7, QStringLiteral("十月社会主义革命纪念日") },
        { 11, 8, QStringLiteral("中国记者日") },
        { 11, 9, QStringLiteral("全国消防安全宣传教育日") },
        { 11, 10, QStringLiteral("世界青年节") },
        { 11, 11, QStringLiteral("国际科学与和平周（本日所属的一周）") },
        { 11, 12, QStringLiteral("孙中山诞辰纪念日") },
        { 11, 14, QStringLiteral("世界糖尿病日") },
        { 11, 17, QStringLiteral("国际大学生节 世界学生节") },
        { 11, 21, QStringLiteral("世界问候日 世界电视日") },
        { 11, 29, QStringLiteral("国际声援巴勒斯坦人民国际日") },
        { 12, 1, QStringLiteral("世界艾滋病日") },
        { 12, 2, QStringLiteral("废除一切形式奴役世界日") },
        { 12, 3, QStringLiteral("世界残疾人日") },
        { 12, 4, QStringLiteral("中国法制宣传日") },
        { 12, 5, QStringLiteral("国际经济和社会发展志愿人员日 世界弱能人士日") },
        { 12, 7, QStringLiteral("国际民航日") },
        { 12, 9, QStringLiteral("一二.九运动纪念日 世界足球日") },
        { 12, 10, QStringLiteral("世界人权日") },
        { 12, 11, QStringLiteral("世界防治哮喘日") },
        { 12, 12, QStringLiteral("西安事变纪念日") },
        { 12, 13, QStringLiteral("南京大屠杀（1937年）纪念日") },
        { 12, 15, QStringLiteral("世界强化免疫日") },
        { 12, 20, QStringLiteral("澳门回归纪念日") },
        { 12, 21, QStringLiteral("国际篮球日") },
        { 12, 24, QStringLiteral("平安夜") },
        { 12, 25, QStringLiteral("圣诞节") },
        { 12, 26, QStringLiteral("毛泽东诞辰纪念日 圣诞节送礼日") },
        { 12, 29, QStringLiteral("国际生物多样性日") },
    };
    return feasts;
}

// Rows give month, n and weekday: { 5, 2, 7 } is the second Sunday in May, and { 9, 1, 1 } the
// first Monday in September.
const QList<NthWeekdayFeast>& nthWeekdayFeasts()
{
    static const QList<NthWeekdayFeast> feasts = {
        { 1, 1, 7, QStringLiteral("黑人日") },
        { 4, 3, 7, QStringLiteral("世界儿童日") },
        { 4, 4, 3, QStringLiteral("秘书节") },
        { 5, 2, 7, QStringLiteral("母亲节 救助贫困母亲日") },
        { 5, 3, 7, QStringLiteral("全国助残日") },
        { 5, 3, 2, QStringLiteral("国际牛奶日") },
        { 6, 3, 7, QStringLiteral("父亲节") },
        { 7, 1, 6, QStringLiteral("国际合作节") },
        { 7, 3, 7, QStringLiteral("被奴役国家周") },
        { 9, 1, 1, QStringLiteral("劳动日") },
        { 9, 3, 6, QStringLiteral("全民国防教育日") },
        { 9, 3, 2, QStringLiteral("国际和平日(2002年前)") },
        { 9, 4, 7, QStringLiteral("国际聋人节 世界儿童日") },
        { 10, 1, 1, QStringLiteral("国际住房日") },
        { 10, 2, 1, QStringLiteral("感恩节(Canada) Thanksgiving Day") },
        { 10, 2, 3, QStringLiteral("国际减轻自然灾害日") },
        { 12, 2, 7, QStringLiteral("国际儿童电视广播日") },
    };
    return feasts;
}

// Rows give month and weekday: { 1, 7 } is the last Sunday in January, which falls between the
// 25th and the 31st.
const QList<LastWeekdayFeast>& lastWeekdayFeasts()
{
    static const QList<LastWeekdayFeast> feasts = {
        { 1, 7, QStringLiteral("世界麻风日") },
        { 3, 1, QStringLiteral("全国中小学生安全教育日") },
        { 9, 7, QStringLiteral("国际海事日 世界心脏日") },
    };
    return feasts;
}

} // namespace

QString statusFestivalText(const QDate& date)
{
    // An invalid date has no month or weekday to compare, so it yields an empty text before any
    // rule runs.
    if (!date.isValid())
        return {};
    QString text;
    const int month = date.month();
    const int day = date.day();
    const int weekday = date.dayOfWeek();
    // A cheap filter that spares the Easter calculation on most days. Gregorian Easter falls from
    // 22 March to 25 April, so the window leaves no Easter out.
    const bool easterWindow = (month == 3 && day >= 21) || (month == 4 && day <= 25);
    if (easterWindow && date == easterSunday(date.year()))
        text = QStringLiteral("复活节 Easter Sunday");
    // The fourth Thursday lies between the 22nd and the 28th. For 28 November 2024, (28 - 1) / 7 +
    // 1 = 4. It is tested apart from the table so that its name comes before the table's names.
    if (month == 11 && weekday == Qt::Thursday && (day - 1) / 7 + 1 == 4)
        text += QStringLiteral("感恩节(United States) Thanksgiving Day ");
    for (const NthWeekdayFeast& feast : nthWeekdayFeasts()) {
        // The integer division turns the day into the occurrence of its weekday. Sunday 12 May
        // 2024 gives (12 - 1) / 7 + 1 = 2 and so matches { 5, 2, 7 }. There is no break, because
        // the loop lets further rows add their names.
        if (feast.month == month && (day - 1) / 7 + 1 == feast.n && feast.weekday == weekday)
            text += feast.name + QLatin1Char(' ');
    }
    // Runs independently of the loop above, so a day can match in both. Sunday 24 September 2023
    // is the fourth and also the last Sunday of its month and gets the names of both rows.
    for (const LastWeekdayFeast& feast : lastWeekdayFeasts()) {
        // A weekday is the last of its kind when it lies in the final seven days of the month.
        // With 30 days that means day > 23, so the 24th to the 30th; taking the length from the
        // date covers every month.
        if (feast.month == month && day > date.daysInMonth() - 7 && feast.weekday == weekday)
            text += feast.name + QLatin1Char(' ');
    }
    // Fixed dates come last. The weekday names before them each end in a space, which separates
    // them from the name added here.
    for (const FixedFeast& feast : fixedFeasts()) {
        if (feast.month == month && feast.day == day) {
            text += feast.name;
            // One row holds all the names of a date, so nothing more can be found after a match.
            break;
        }
    }
    // Stays empty when no rule matched, which is how callers can tell an ordinary day.
    return text;
}
