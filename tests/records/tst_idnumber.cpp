#include "base/ui/DialogRunner.h"
#include "records/IdNumber.h"
#include "records/RegionCodeTable.h"
#include "records/ui/Tfrmshengfenidsearch.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"
#include "tools/ui/ToolCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString deliveredRegionFile()
{
    return QDir(QStringLiteral(REPO_DIR)).filePath(QStringLiteral("data/regioncode.dat"));
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("regioncode.dat"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    // The QFile destructor closes and flushes the file on return, before the caller opens the
    // path.
    return path;
}

// Needs a line edit with exactly this object name somewhere below window, since the result of
// findChild is used without a null check.
QString boxText(QWidget& window, const char* name)
{
    return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

class IdNumberTest : public QObject {
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("checksum");
        const int n15 = int(TIDNumType::idnum15);
        const int n18 = int(TIDNumType::idnum18);
        const int male = int(TSex::sexMale);
        const int female = int(TSex::sexFemale);
        const int none = int(TChecksumRst::csNoChecksum);
        const int correct = int(TChecksumRst::csChecksumCorrect);
        // The check character follows from the first 17 digits: with the weights 7 9 10 5 8 4 2 1
        // 6 3 7 9 10 5 8 4 2 they sum to 167, 167 mod 11 is 2, and remainder 2 stands for X. The
        // sequence 002 is even, hence female.
        QTest::newRow("18 digits ending in X")
            << "11010519491231002X" << true << n18 << QDate(1949, 12, 31) << female << correct;
        QTest::newRow("lower-case x") << "11010519491231002x" << true << n18 << QDate(1949, 12, 31) << female
                                      << correct;
        // Digit 17 decides the sex: sequence 031 ends in an odd digit, so male, and 032 in the
        // next row gives female. The change also moves the check digit from 7 to 5.
        QTest::newRow("18 digits, odd sequence digit")
            << "130102198005010317" << true << n18 << QDate(1980, 5, 1) << male << correct;
        QTest::newRow("18 digits, even sequence digit")
            << "130102198005010325" << true << n18 << QDate(1980, 5, 1) << female << correct;
        QTest::newRow("29 February of a leap year")
            << "110105200002290048" << true << n18 << QDate(2000, 2, 29) << female << correct;
        // Refused rows carry fillers in the last four columns, because decode() returns before it
        // fetches them. This number ends in 1 where its digits call for X.
        QTest::newRow("wrong check character") << "110105194912310021" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("X where a digit is due") << "13010219800501031X" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("18 digits, 29 February 1999") << "110105199902290040" << false << 0 << QDate() << 0 << 0;
        // Without a check character and with a two-digit year, 130102 is the region, 800501
        // becomes 1 May 1980 and 033 is the sequence. The century stays 19 even for 05 in the next
        // row.
        QTest::newRow("15 digits read as 19xx, sequence 3")
            << "130102800501033" << true << n15 << QDate(1980, 5, 1) << male << none;
        QTest::newRow("15 digits, sequence 4")
            << "130102050501034" << true << n15 << QDate(1905, 5, 1) << female << none;
        QTest::newRow("15 digits, 30 February 1980") << "130102800230031" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("15 digits, month 13") << "130102801301031" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("X in a 15-digit number") << "13010280050103X" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("letter inside") << "1101051949123A002X" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("17 characters") << "11010519491231002" << false << 0 << QDate() << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << QDate() << 0 << 0;
    }

    void decode()
    {
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        TIDNumInfo info;
        // Filled beforehand so that a refused number has to clear the old result, not just leave
        // it alone.
        info.RegionCode = QStringLiteral("stale");
        QCOMPARE(DecodeIDNum(number, info), accepted);
        if (!accepted) {
            QVERIFY(info.RegionCode.isEmpty());
            QVERIFY(!info.BirthDay.isValid());
            return;
        }
        QFETCH(int, kind);
        QFETCH(QDate, birthday);
        QFETCH(int, sex);
        QFETCH(int, checksum);
        QCOMPARE(int(info.IDNumType), kind);
        QCOMPARE(info.RegionCode, number.left(6));
        QCOMPARE(info.BirthDay, birthday);
        QCOMPARE(int(info.Sex), sex);
        QCOMPARE(int(info.ChecksumRst), checksum);
    }

    void check_character_is_blank_for_other_lengths()
    {
        QCOMPARE(CalcCheckChar(QStringLiteral("11010519491231002")), QLatin1Char(' '));
        QCOMPARE(CalcCheckChar(QStringLiteral("130102800501033")), QLatin1Char(' '));
        QCOMPARE(CalcCheckChar(QStringLiteral("11010519491231002X")), QLatin1Char('X'));
        // The last character given plays no part: this number ends in 0, but its first 17 digits
        // sum to 304, 304 mod 11 is 7, and that yields 5.
        QCOMPARE(CalcCheckChar(QStringLiteral("441900198506151230")), QLatin1Char('5'));
    }

    void region_names_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // A name is joined from up to three levels, here 110000, 110100 and 110105. The middle
        // entry 市辖区 names no real city and is left out.
        QTest::newRow("city entry 市辖区 is skipped") << "110105"
                                                      << "北京市朝阳区";
        QTest::newRow("province, city and district") << "130102"
                                                     << "河北省石家庄市长安区";
        QTest::newRow("city entry 县 is skipped") << "500229"
                                                  << "重庆市城口县";
        QTest::newRow("city without districts named once") << "441900"
                                                           << "广东省东莞市";
        QTest::newRow("province-level region named once") << "810000"
                                                          << "香港特别行政区";
        QTest::newRow("province alone") << "130000"
                                        << "河北省";
        // The lookup goes down from the province and stops at the first gap: 130199 still gets its
        // city, while 139901 has no city entry and keeps the province alone.
        QTest::newRow("unknown county keeps the levels above") << "130199"
                                                               << "河北省石家庄市";
        QTest::newRow("unknown city stops at the province") << "139901"
                                                            << "河北省";
        QTest::newRow("unknown province") << "990101"
                                          << "";
        QTest::newRow("province code 10") << "100000"
                                          << "";
        QTest::newRow("province code 01") << "010101"
                                          << "";
        QTest::newRow("five digits") << "11010"
                                     << "";
        QTest::newRow("not digits") << "11010a"
                                    << "";
    }

    void region_names()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QVERIFY(LoadRegionCodes(deliveredRegionFile()));
        QCOMPARE(RegionNameOf(code), name);
    }

    void region_file_skips_malformed_lines_and_needs_no_order()
    {
        QTemporaryDir dir;
        // 320581 stands before its city 320500, so names cannot be joined while reading. Comments,
        // the blank line and the four malformed entries must not make the load fail.
        const QString file = writeFile(dir,
            "# comment,line\r\n"
            "\r\n"
            "320000,江苏省\r\n"
            "320581,常熟市\r\n"
            "320500,苏州市\r\n"
            "3206,南通市\r\n"
            "32060a,错\r\n"
            "320601,崇川区,多余\r\n"
            "320602,\r\n"
            "#320683,通州区\n");
        QVERIFY(LoadRegionCodes(file));
        QCOMPARE(RegionNameOf(QStringLiteral("320581")), QStringLiteral("江苏省苏州市常熟市"));
        // The short code 3206 is not taken for 320600, so these codes have no city entry and end
        // at the province.
        QCOMPARE(RegionNameOf(QStringLiteral("320601")), QStringLiteral("江苏省"));
        QCOMPARE(RegionNameOf(QStringLiteral("320602")), QStringLiteral("江苏省"));
        QCOMPARE(RegionNameOf(QStringLiteral("320683")), QStringLiteral("江苏省"));
    }

    void region_missing_province_gives_nothing_even_for_a_listed_county()
    {
        QTemporaryDir dir;
        // City and county are listed, but 320000 is not. The test before this one loaded it, so
        // the empty result also requires a load to replace the table, not add to it.
        QVERIFY(LoadRegionCodes(writeFile(dir, "320500,苏州市\n320581,常熟市\n")));
        QCOMPARE(RegionNameOf(QStringLiteral("320581")), QString());
    }

    void region_file_without_entries_loads_nothing()
    {
        QTemporaryDir dir;
        QVERIFY(!LoadRegionCodes(writeFile(dir, "# only a comment\n\nabc,def\n")));
        QCOMPARE(RegionNameOf(QStringLiteral("110105")), QString());
        QVERIFY(!LoadRegionCodes(dir.filePath(QStringLiteral("absent.dat"))));
        QCOMPARE(RegionNameOf(QStringLiteral("110105")), QString());
    }

    void window_shows_the_decoded_number()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Tfrmshengfenidsearch window;
        window.FormCreate();
        QVERIFY(messages.shown().isEmpty());
        auto* number = window.findChild<QLineEdit*>(QStringLiteral("leIDNum"));
        QCOMPARE(number->maxLength(), 18);
        QTest::keyClicks(number, QStringLiteral("11010519491231002x"));
        QCOMPARE(number->text(), QStringLiteral("11010519491231002X"));
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(boxText(window, "leRegionCode"), QStringLiteral("110105"));
        QCOMPARE(boxText(window, "leRegionStr"), QStringLiteral("北京市朝阳区"));
        QCOMPARE(boxText(window, "leBirthday"), QStringLiteral("1949年12月31日"));
        QCOMPARE(boxText(window, "leSex"), QStringLiteral("女"));
        QCOMPARE(boxText(window, "leIDNumType"), QStringLiteral("18位号码"));
        QCOMPARE(boxText(window, "leChecksum"), QStringLiteral("校验正确"));
        saveScreenshot(window, QStringLiteral("idnumber.png"));

        number->setText(QStringLiteral("990101800501033"));
        window.findChild<QPushButton*>(QStringLiteral("Btnok"))->click();
        QCOMPARE(boxText(window, "leRegionStr"), QStringLiteral("未知"));
        QCOMPARE(boxText(window, "leBirthday"), QStringLiteral("1980年5月1日"));
        QCOMPARE(boxText(window, "leSex"), QStringLiteral("男"));
        QCOMPARE(boxText(window, "leIDNumType"), QStringLiteral("15位号码"));
        QCOMPARE(boxText(window, "leChecksum"), QStringLiteral("无校验"));
    }

    void window_refuses_a_wrong_number_and_empties_the_result()
    {
        TestProgramFolder folder;
        ScriptedMessages messages;
        Tfrmshengfenidsearch window;
        window.FormCreate();
        auto* number = window.findChild<QLineEdit*>(QStringLiteral("leIDNum"));
        // A good number fills the boxes first, otherwise finding them empty later would prove
        // nothing.
        number->setText(QStringLiteral("130102198005010317"));
        window.BtnokClick();
        QCOMPARE(boxText(window, "leSex"), QStringLiteral("男"));
        number->setText(QStringLiteral("130102198005010318"));
        window.BtnokClick();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("输入的身份证号码不正确！"));
        QCOMPARE(messages.shown().first().caption, QStringLiteral("提示"));
        for (const char* name : { "leRegionCode", "leRegionStr", "leBirthday", "leSex", "leIDNumType", "leChecksum" })
            QVERIFY2(boxText(window, name).isEmpty(), name);
    }

    void window_without_region_file_warns_and_shows_unknown()
    {
        TestProgramFolder folder;
        // Earlier window tests loaded the delivered names in this process. They must not survive
        // the failed load, or 130102 would show its district instead of 未知.
        QVERIFY(QFile::remove(folder.context().folder().regionCodeFile()));
        ScriptedMessages messages;
        QString region;
        DialogRunner::setHandler([&region](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("leIDNum"))->setText(QStringLiteral("130102198005010317"));
            dialog.findChild<QPushButton*>(QStringLiteral("Btnok"))->click();
            region = boxText(dialog, "leRegionStr");
            return QDialog::Rejected;
        });
        openIdNumberLookup(nullptr);
        // The handler holds a reference to the local variable region, so it is removed before that
        // variable goes away.
        DialogRunner::setHandler(nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.lastText(), QStringLiteral("找不到身份证数据文件。"));
        QCOMPARE(region, QStringLiteral("未知"));
    }
};

QTEST_MAIN(IdNumberTest)
#include "tst_idnumber.moc"
