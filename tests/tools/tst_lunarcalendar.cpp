/*
 * Checks the calendar arithmetic behind the status line and the month view: lunar dates, solar
 * terms, stem-branch cycles, festivals, week numbers and the texts made from them. Table-driven
 * tests take their rows from the function of the same name ending in _data, while two others sweep
 * the whole supported range and test rules instead of single dates. Two sets of results are kept
 * apart throughout: TTransDate and lunarStatusLine serve the status text, CalendarDay with
 * MonthViewFestivals serves the day cells. They differ in range, festival names and spacing, so an
 * expectation from one cannot be copied to the other.
 */
#include "tools/CalendarDay.h"
#include "tools/LunarCalendar.h"
#include "tools/MonthViewFestivals.h"
#include "tools/TTransDate.h"
#include "tools/TransDateFestivals.h"

#include <QtTest>

class LunarCalendarTest : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on month and year edges, where an error of one day shows at once. The status
    // text writes month and day as plain digits and marks a leap month with 闰.
    void solar_to_lunar_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("first day of lunar 1900") << QDate(1900, 1, 31) << 1900 << 1 << 1 << false << "1900年 1月 1日";
        QTest::newRow("1906 fourth month, Beijing local time")
            << QDate(1906, 4, 23) << 1906 << 4 << 1 << false << "1906年 4月 1日";
        QTest::newRow("1900 leap eighth month") << QDate(1900, 9, 24) << 1900 << 8 << 1 << true << "1900年 闰8月 1日";
        QTest::newRow("founding day 1949") << QDate(1949, 10, 1) << 1949 << 8 << 10 << false << "1949年 8月 10日";
        QTest::newRow("new year 1985") << QDate(1985, 2, 20) << 1985 << 1 << 1 << false << "1985年 1月 1日";
        QTest::newRow("new year 2000") << QDate(2000, 2, 5) << 2000 << 1 << 1 << false << "2000年 1月 1日";
        QTest::newRow("2017 leap sixth month") << QDate(2017, 7, 23) << 2017 << 6 << 1 << true << "2017年 闰6月 1日";
        QTest::newRow("2019-05-20") << QDate(2019, 5, 20) << 2019 << 4 << 16 << false << "2019年 4月 16日";
        // The lunar year lags behind the solar one until its own new year, so 24 January 2020
        // still belongs to lunar 2019.
        QTest::newRow("eve of 2020") << QDate(2020, 1, 24) << 2019 << 12 << 30 << false << "2019年 12月 30日";
        QTest::newRow("new year 2020") << QDate(2020, 1, 25) << 2020 << 1 << 1 << false << "2020年 1月 1日";
        QTest::newRow("last of the fourth month 2020")
            << QDate(2020, 5, 22) << 2020 << 4 << 30 << false << "2020年 4月 30日";
        // The leap month repeats number 4, so only the flag tells 23 May from the first day of the
        // ordinary fourth month. It runs 29 days, which puts the fifth month on 21 June.
        QTest::newRow("2020 leap fourth month") << QDate(2020, 5, 23) << 2020 << 4 << 1 << true << "2020年 闰4月 1日";
        QTest::newRow("fifth month after the leap")
            << QDate(2020, 6, 21) << 2020 << 5 << 1 << false << "2020年 5月 1日";
        QTest::newRow("2023 second month") << QDate(2023, 2, 21) << 2023 << 2 << 2 << false << "2023年 2月 2日";
        QTest::newRow("2023 leap second month") << QDate(2023, 3, 22) << 2023 << 2 << 1 << true << "2023年 闰2月 1日";
        QTest::newRow("2023 third month") << QDate(2023, 4, 20) << 2023 << 3 << 1 << false << "2023年 3月 1日";
        QTest::newRow("eve of 2026") << QDate(2026, 2, 16) << 2025 << 12 << 29 << false << "2025年 12月 29日";
        QTest::newRow("new year 2026") << QDate(2026, 2, 17) << 2026 << 1 << 1 << false << "2026年 1月 1日";
        QTest::newRow("2033 leap eleventh month")
            << QDate(2033, 12, 22) << 2033 << 11 << 1 << true << "2033年 闰11月 1日";
        QTest::newRow("new year 2056") << QDate(2056, 2, 15) << 2056 << 1 << 1 << false << "2056年 1月 1日";
    }

    void solar_to_lunar()
    {
        QFETCH(QDate, date);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, leap);
        QFETCH(QString, statusText);
        const LunarDate lunar = LunarCalendar::fromSolar(date);
        QCOMPARE(lunar.lYear, year);
        QCOMPARE(lunar.lMonth, month);
        QCOMPARE(lunar.lDay, day);
        QCOMPARE(lunar.FlagLeapMonth, leap);
        QCOMPARE(TTransDate(date).LunarDateToStr(), statusText);
        // The way back needs the leap flag as well as the numbers, or both fourth months of 2020
        // would lead to one solar date.
        QCOMPARE(LunarCalendar::toSolar(lunar), date);
    }

    // Each day is checked against the day before it, so a gap, a repeated day or a wrong month
    // length anywhere in the range is caught without a table of expected dates.
    void every_day_converts_to_lunar_and_back()
    {
        LunarDate previous = LunarCalendar::fromSolar(LunarCalendar::firstDay());
        // The extra parentheses keep the commas of the braced value from splitting the macro's
        // arguments. The last number is the month length, 29 days here.
        QCOMPARE(previous, (LunarDate { 1900, 1, 1, false, 29 }));
        for (QDate date = LunarCalendar::firstDay().addDays(1); date <= QDate(2100, 12, 31); date = date.addDays(1)) {
            const LunarDate lunar = LunarCalendar::fromSolar(date);
            QVERIFY2(lunar.isValid(), qPrintable(date.toString(Qt::ISODate)));
            if (lunar.lDay != 1) {
                QCOMPARE(lunar.lDay, previous.lDay + 1);
                QVERIFY(lunar.lDay <= lunar.MaxMonthDays);
            } else {
                // A month has 29 or 30 days; a leap month follows its ordinary month.
                QVERIFY2(previous.lDay == 29 || previous.lDay == 30, qPrintable(date.toString(Qt::ISODate)));
                // A new month may start only once the old one has run its full stated length:
                // after day 29 of a 29-day month, never after day 29 of a 30-day one.
                QCOMPARE(previous.lDay, previous.MaxMonthDays);
                // A leap month carries the number of the month before it. Otherwise, a first month
                // is a lunar new year, which must fall from 21 January to 20 February.
                if (lunar.FlagLeapMonth)
                    QCOMPARE(lunar.lMonth, previous.lMonth);
                else if (lunar.lMonth == 1)
                    QVERIFY2(date >= QDate(date.year(), 1, 21) && date <= QDate(date.year(), 2, 20),
                        qPrintable(date.toString(Qt::ISODate)));
            }
            if (LunarCalendar::toSolar(lunar) != date)
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
            // TTransDate covers fewer years than LunarCalendar. The year test comes first, so
            // later dates never reach its conversion and are held only to the round trip above.
            if (date.year() <= 2056 && TTransDate::LunarDateToDate(TTransDate::DateToLunarDate(date)) != date)
                QFAIL(qPrintable(date.toString(Qt::ISODate)));
            // This has to come last, since every check above compares with the day before.
            previous = lunar;
        }
    }

    void lunar_months_and_solar_terms_agree()
    {
        // 冬至 always falls in the eleventh month, and a leap month holds none of the principal terms.
        for (int year = 1900; year <= 2100; ++year) {
            const LunarDate winter = LunarCalendar::fromSolar(LunarCalendar::solarTerm(year, 23));
            QVERIFY2(winter.lMonth == 11 && !winter.FlagLeapMonth, qPrintable(QString::number(year)));
            // Starting at 1 and stepping by two visits the twelve principal terms, ending with 23,
            // 冬至; the terms between them may fall in a leap month.
            for (int term = 1; term < 24; term += 2) {
                const LunarDate lunar = LunarCalendar::fromSolar(LunarCalendar::solarTerm(year, term));
                // A term day before the first lunar day has no valid lunar date and is let
                // through, as with 大寒 on 20 January 1900, eleven days too early.
                QVERIFY2(!lunar.isValid() || !lunar.FlagLeapMonth,
                    qPrintable(QStringLiteral("%1 %2").arg(year).arg(LunarCalendar::termName(term))));
            }
        }
    }

    // The status text reaches back to 1 January 1900 by counting January as the twelfth month of
    // 1899, so 30 January is day 30. The day cells start with the lunar year on 31 January 1900
    // but go on to the end of 2100.
    void ranges_of_the_two_displays()
    {
        QCOMPARE(TTransDate(QDate(1900, 1, 1)).LunarDateToStr(), QStringLiteral("1899年 12月 1日"));
        QCOMPARE(TTransDate(QDate(1900, 1, 30)).LunarDateToStr(), QStringLiteral("1899年 12月 30日"));
        QCOMPARE(TTransDate::LunarDateToDate({ 1899, 12, 30, false, 30 }), QDate(1900, 1, 30));
        QCOMPARE(TTransDate(QDate(1899, 12, 31)).LunarDateToStr(), QString());
        QCOMPARE(TTransDate(QDate(2057, 3, 1)).LunarDateToStr(), QString());
        QVERIFY(!CalendarDay::hasLunar(QDate(1900, 1, 30)));
        QVERIFY(CalendarDay::hasLunar(QDate(1900, 1, 31)));
        QCOMPARE(CalendarDay::lunarPlaceText(QDate(2100, 12, 31)).isEmpty(), false);
        QCOMPARE(CalendarDay::lunarPlaceText(QDate(2101, 1, 1)), QString());
        // The leap month of 2020 is the fourth, so a leap fifth month does not exist and must give
        // an invalid date. The next line does the same for day 31, as no lunar month is longer
        // than 30 days.
        QVERIFY(!LunarCalendar::toSolar({ 2020, 5, 1, true, 0 }).isValid());
        QVERIFY(!LunarCalendar::toSolar({ 2019, 12, 31, false, 0 }).isValid());
    }

    // A leap month of 0 means the year has none. Twelve months make 354 days in 2019; the years
    // with a thirteenth month here have 384, which is 30 more.
    void year_lengths_of_the_published_calendar()
    {
        const struct {
            int year;
            int leapMonth;
            int days;
        } years[] = { { 1900, 8, 384 }, { 2019, 0, 354 }, { 2020, 4, 384 }, { 2023, 2, 384 }, { 2033, 11, 384 },
            { 2025, 6, 384 } };
        for (const auto& expected : years) {
            QCOMPARE(LunarCalendar::leapMonth(expected.year), expected.leapMonth);
            QCOMPARE(LunarCalendar::yearDays(expected.year), expected.days);
        }
    }

    // An empty term means that the day has none. Several rows pair a term with a neighbouring day,
    // so a result that is one day off fails on both.
    void solar_terms_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("term");
        // This day lies before the first lunar date of the day cells, yet its term must still be
        // shown there.
        QTest::newRow("小寒 1900") << QDate(1900, 1, 6) << "小寒";
        QTest::newRow("大寒 1900") << QDate(1900, 1, 20) << "大寒";
        QTest::newRow("春分 2018") << QDate(2018, 3, 21) << "春分";
        QTest::newRow("not 春分 2018") << QDate(2018, 3, 20) << "";
        QTest::newRow("冬至 2017") << QDate(2017, 12, 22) << "冬至";
        QTest::newRow("not 冬至 2017") << QDate(2017, 12, 21) << "";
        QTest::newRow("夏至 2019") << QDate(2019, 6, 21) << "夏至";
        QTest::newRow("not 夏至 2019") << QDate(2019, 6, 22) << "";
        QTest::newRow("冬至 2021, a minute before midnight") << QDate(2021, 12, 21) << "冬至";
        QTest::newRow("立春 2019") << QDate(2019, 2, 4) << "立春";
        QTest::newRow("清明 2020") << QDate(2020, 4, 4) << "清明";
        QTest::newRow("立夏 2019") << QDate(2019, 5, 6) << "立夏";
        QTest::newRow("秋分 2024") << QDate(2024, 9, 22) << "秋分";
        QTest::newRow("立春 2026") << QDate(2026, 2, 4) << "立春";
        QTest::newRow("冬至 2100") << QDate(2100, 12, 22) << "冬至";
    }

    void solar_terms()
    {
        QFETCH(QDate, date);
        QFETCH(QString, term);
        // On a day without a term, whatever termOn returns must be turned into an empty string by
        // termName.
        QCOMPARE(LunarCalendar::termName(LunarCalendar::termOn(date)), term);
        // A term takes the place of the lunar day in the cell. Other days show a lunar text there,
        // so the check holds only for term dates.
        if (!term.isEmpty())
            QCOMPARE(CalendarDay::lunarPlaceText(date), term);
    }

    // Year and month turn at solar terms, not with the lunar calendar: 3 February 2019 is still 戊戌
    // and 乙丑, while 立春 on the 4th brings 己亥 and 丙寅. The day cycle runs on without regard to
    // either.
    void stem_branch_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("animal");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::newRow("2019-05-20") << QDate(2019, 5, 20) << "己亥"
                                    << "猪"
                                    << "己巳"
                                    << "丁巳";
        QTest::newRow("day before 立夏") << QDate(2019, 5, 5) << "己亥"
                                         << "猪"
                                         << "戊辰"
                                         << "壬寅";
        // 20 January and 20 May 2019 are 120 days apart, two full rounds of 60, so both rows
        // expect the day 丁巳.
        QTest::newRow("January before 立春") << QDate(2019, 1, 20) << "戊戌"
                                             << "狗"
                                             << "乙丑"
                                             << "丁巳";
        QTest::newRow("day before 立春") << QDate(2019, 2, 3) << "戊戌"
                                         << "狗"
                                         << "乙丑"
                                         << "辛未";
        QTest::newRow("立春 2019") << QDate(2019, 2, 4) << "己亥"
                                   << "猪"
                                   << "丙寅"
                                   << "壬申";
        QTest::newRow("founding day") << QDate(1949, 10, 1) << "己丑"
                                      << "牛"
                                      << "癸酉"
                                      << "甲子";
        QTest::newRow("new year 2026") << QDate(2026, 2, 17) << "丙午"
                                       << "马"
                                       << "庚寅"
                                       << "壬戌";
    }

    void stem_branch()
    {
        QFETCH(QDate, date);
        QFETCH(QString, year);
        QFETCH(QString, animal);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QCOMPARE(LunarCalendar::cycleText(LunarCalendar::yearCycle(date)), year);
        // The animal is taken from the same year cycle, so it also changes at 立春 and not at the
        // lunar new year.
        QCOMPARE(LunarCalendar::animalOf(LunarCalendar::yearCycle(date)), animal);
        QCOMPARE(LunarCalendar::cycleText(LunarCalendar::monthCycle(date)), month);
        QCOMPARE(LunarCalendar::cycleText(LunarCalendar::dayCycle(date)), day);
    }

    void lunar_texts()
    {
        // The samples stand where the wording changes: 初 up to day 10, 十 from 11 to 19, 廿 from 21
        // to 29, with 20 and 30 written in their own way. Both lists are read by the same index
        // and must stay in step.
        const QStringList days
            = { QStringLiteral("初一"), QStringLiteral("初十"), QStringLiteral("十一"), QStringLiteral("十九"),
                  QStringLiteral("二十"), QStringLiteral("廿一"), QStringLiteral("廿九"), QStringLiteral("三十") };
        const int numbers[] = { 1, 10, 11, 19, 20, 21, 29, 30 };
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(LunarCalendar::dayText(numbers[i]), days[i]);
        QCOMPARE(LunarCalendar::monthText(1, false), QStringLiteral("正月"));
        QCOMPARE(LunarCalendar::monthText(4, true), QStringLiteral("闰四月"));
        QCOMPARE(LunarCalendar::monthText(10, false), QStringLiteral("十月"));
        QCOMPARE(LunarCalendar::monthText(11, true), QStringLiteral("闰十一月"));
        QCOMPARE(LunarCalendar::monthText(12, false), QStringLiteral("腊月"));
        // Years are spelled digit by digit, so 1900 keeps both of its zeros.
        QCOMPARE(LunarCalendar::yearText(2019), QStringLiteral("二零一九年"));
        QCOMPARE(LunarCalendar::yearText(1900), QStringLiteral("一九零零年"));
        // The first day of a lunar month shows the month's name in place of the day number; the
        // sixteenth, in the next check, shows its number.
        QCOMPARE(CalendarDay::lunarPlaceText(QDate(2017, 7, 23)), QStringLiteral("闰六月"));
        QCOMPARE(CalendarDay::lunarPlaceText(QDate(2019, 5, 20)), QStringLiteral("十六"));
        QCOMPARE(CalendarDay::lunarPlaceText(QDate(2020, 1, 25)), QStringLiteral("正月"));
    }

    // Spacing is part of the expectation. Names set by a weekday rule come first, each with a
    // space after it, then the fixed-date names; the Easter text has no space after it and runs
    // straight into the next name.
    void status_festivals_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("feast");
        QTest::newRow("fixed date") << QDate(2019, 5, 20) << "中国学生营养日 全国母乳喂养宣传日";
        QTest::newRow("no festival") << QDate(2019, 5, 22) << "";
        QTest::newRow("third Tuesday of May") << QDate(2019, 5, 21) << "国际牛奶日 ";
        QTest::newRow("Mother's Day 2019 with a fixed date")
            << QDate(2019, 5, 12) << "母亲节 救助贫困母亲日 国际护士节";
        QTest::newRow("Mother's Day 2020") << QDate(2020, 5, 10) << "母亲节 救助贫困母亲日 ";
        QTest::newRow("Thanksgiving 2019") << QDate(2019, 11, 28) << "感恩节(United States) Thanksgiving Day ";
        // November 2018 has five Thursdays, so the 22nd is the fourth but not the last. In 2019
        // the 28th is both, and could not tell the two rules apart.
        QTest::newRow("Thanksgiving 2018") << QDate(2018, 11, 22) << "感恩节(United States) Thanksgiving Day ";
        QTest::newRow("a week before Thanksgiving") << QDate(2019, 11, 21) << "世界问候日 世界电视日";
        QTest::newRow("Easter 2019") << QDate(2019, 4, 21) << "复活节 Easter Sunday世界儿童日 全国企业家活动日";
        // Exactly four weeks before Easter 2019, and also a Sunday, so a calculation that lands in
        // the wrong month would show here.
        QTest::newRow("no Easter a month early") << QDate(2019, 3, 24) << "世界防治结核病日";
        QTest::newRow("Easter 2024") << QDate(2024, 3, 31) << "复活节 Easter Sunday安全教育日";
        QTest::newRow("Easter 2038 on the last day") << QDate(2038, 4, 25) << "复活节 Easter Sunday全国预防接种宣传日";
        QTest::newRow("last Sunday of January") << QDate(2019, 1, 27) << "世界麻风日 ";
        QTest::newRow("first Sunday of January and a date") << QDate(2017, 1, 1) << "黑人日 元旦";
        QTest::newRow("quotation marks kept") << QDate(2019, 10, 28) << "世界\"男性健康日\"";
        // This third Sunday comes two days before the third Tuesday, 21 May, so the count must go
        // by each weekday and not by calendar weeks.
        QTest::newRow("third Tuesday and third Sunday in May") << QDate(2019, 5, 19) << "全国助残日 ";
        QTest::newRow("fourth and last Sunday") << QDate(2021, 9, 26) << "国际聋人节 世界儿童日 国际海事日 世界心脏日 ";
    }

    void status_festivals()
    {
        QFETCH(QDate, date);
        QFETCH(QString, feast);
        QCOMPARE(TTransDate(date).Feast(), feast);
    }

    void easter_follows_the_computus()
    {
        // Only the year of each date is passed on. The last entry, 22 March, is the earliest day
        // Easter can fall on; the latest, 25 April, is among the status rows for 2038.
        const QDate known[] = { QDate(2000, 4, 23), QDate(2008, 3, 23), QDate(2011, 4, 24), QDate(2019, 4, 21),
            QDate(2025, 4, 20), QDate(2285, 3, 22) };
        for (const QDate& easter : known)
            QCOMPARE(easterSunday(easter.year()), easter);
    }

    void status_line()
    {
        QCOMPARE(lunarStatusLine(QDate(2019, 5, 20)),
            QStringLiteral("  农历：2019年 4月 16日      中国学生营养日 全国母乳喂养宣传日"));
        // The gap before the festivals stays even when there are none, so the text ends in spaces.
        QCOMPARE(lunarStatusLine(QDate(2017, 7, 24)), QStringLiteral("  农历：2017年 闰6月 2日      "));
    }

    // The names here are joined by single spaces with none at the end. Lunar festivals come first,
    // then fixed dates, then weekday rules, so Mother's Day follows the fixed name, unlike in the
    // status text.
    void month_view_festivals_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("feast");
        QTest::newRow("eve") << QDate(2020, 1, 24) << "除夕";
        QTest::newRow("spring festival") << QDate(2020, 1, 25) << "春节";
        // 除夕 belongs to the last day of the lunar year, whether that is day 30, as in the first
        // row, or day 29, as here.
        QTest::newRow("eve on the 29th") << QDate(2026, 2, 16) << "除夕";
        QTest::newRow("Mother's Day") << QDate(2019, 5, 12) << "国际护士节 国际母亲节";
        QTest::newRow("Thanksgiving") << QDate(2019, 11, 28) << "感恩节";
        QTest::newRow("lunar and weekday") << QDate(2019, 10, 7) << "重阳节 国际住房日";
        QTest::newRow("second month, second day") << QDate(2023, 2, 21) << "龙抬头节";
        // 23 March 2023 is day 2 of the leap second month. Its numbers match 龙抬头节, but the
        // festival was already shown on 21 February and must not come again.
        QTest::newRow("leap second month repeats nothing") << QDate(2023, 3, 23) << "世界气象日";
        QTest::newRow("mid-autumn and national day") << QDate(2020, 10, 1) << "中秋节 国际音乐日";
        QTest::newRow("fourth and last Sunday") << QDate(2021, 9, 26) << "国际聋人节 世界儿童日 世界海事日";
        // The Sundays are 1, 8, 15, 22 and 29 September. The 29th is fifth and last at once, so
        // its name must not appear twice, and the names of the fourth Sunday must stay away.
        QTest::newRow("fifth Sunday is the last, named once") << QDate(2019, 9, 29) << "世界海事日";
        QTest::newRow("nothing") << QDate(2019, 5, 21) << "";
    }

    void month_view_festivals()
    {
        QFETCH(QDate, date);
        QFETCH(QString, feast);
        // Static, so the festival list is built once and shared by all rows.
        static const MonthViewFestivals festivals = MonthViewFestivals::standard();
        QCOMPARE(CalendarDay::festivalText(date, festivals), feast);
    }

    // Weeks start on Sunday and week 1 is the one holding 1 January, however short. For 20 May
    // 2019, 139 days after a Tuesday, (139 + 2) / 7 gives 20 whole weeks, so it is week 21. ISO
    // numbering would differ, as the row for 1 January 2021 shows.
    void week_of_year_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("week");
        QTest::newRow("1 January 2019, a Tuesday") << QDate(2019, 1, 1) << 1;
        QTest::newRow("first Saturday") << QDate(2019, 1, 5) << 1;
        QTest::newRow("first Sunday starts week 2") << QDate(2019, 1, 6) << 2;
        QTest::newRow("2019-05-20") << QDate(2019, 5, 20) << 21;
        QTest::newRow("last Sunday of 2019") << QDate(2019, 12, 29) << 53;
        QTest::newRow("31 December 2019") << QDate(2019, 12, 31) << 53;
        QTest::newRow("1 January 2021, ISO week 53") << QDate(2021, 1, 1) << 1;
        QTest::newRow("3 January 2021, a Sunday") << QDate(2021, 1, 3) << 2;
        QTest::newRow("1 January 2017, a Sunday") << QDate(2017, 1, 1) << 1;
        QTest::newRow("8 January 2017") << QDate(2017, 1, 8) << 2;
        QTest::newRow("mid-2016, 1 January a Friday") << QDate(2016, 6, 1) << 23;
    }

    void week_of_year()
    {
        QFETCH(QDate, date);
        QFETCH(int, week);
        QCOMPARE(CalendarDay::weekOfYear(date), week);
    }

    void hint_and_title()
    {
        static const MonthViewFestivals festivals = MonthViewFestivals::standard();
        QCOMPARE(CalendarDay::hintText(QDate(2019, 5, 20), festivals),
            QStringLiteral("公元= 2019年5月20日 星期一  第21周\n农历= 二零一九年四月十六\n"
                           "干支= 己亥(猪)年己巳月丁巳日\n节日= 全国学生营养日"));
        // With no festival the whole last line is left out, along with the line break before it.
        QCOMPARE(CalendarDay::hintText(QDate(2019, 5, 21), festivals),
            QStringLiteral(
                "公元= 2019年5月21日 星期二  第21周\n农历= 二零一九年四月十七\n干支= 己亥(猪)年己巳月戊午日"));
        // The flag chooses between the solar title and the stem-branch one for the same date.
        QCOMPARE(CalendarDay::titleText(QDate(2019, 5, 20), false), QStringLiteral("2019年5月"));
        QCOMPARE(CalendarDay::titleText(QDate(2019, 5, 20), true), QStringLiteral("己亥(猪)年己巳月"));
    }

    // The grid starts on the last Sunday before the 1st: three days back for Wednesday 1 May, six
    // for Saturday 1 June, and a full seven when the 1st is itself a Sunday. Even then a month of
    // 31 days ends at cell 37, within the 42 cells.
    void first_cell_of_the_month_view()
    {
        QCOMPARE(CalendarDay::firstCell(QDate(2019, 9, 15)), QDate(2019, 8, 25)); // 1 September is a Sunday
        QCOMPARE(CalendarDay::firstCell(QDate(2019, 5, 20)), QDate(2019, 4, 28));
        QCOMPARE(CalendarDay::firstCell(QDate(2019, 6, 1)), QDate(2019, 5, 26)); // 1 June is a Saturday
    }
};

QTEST_MAIN(LunarCalendarTest)
#include "tst_lunarcalendar.moc"
