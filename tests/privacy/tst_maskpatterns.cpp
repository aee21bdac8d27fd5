/*
 * Checks MaskPatterns without a database or a window: a stored value goes in, the text to show
 * comes out. Qt Test calls the _data function first and then runs the function of the same name
 * once for each row it filled. A row names its pattern by code, so fromCode is exercised along
 * with apply. The remaining tests cover values that are not text, and the way between a pattern,
 * its code and its caption.
 */
#include "privacy/MaskPattern.h"

#include <QtTest>

// What a clerk without the right sees of a sensitive value, pattern by pattern.
class MaskPatternsTest : public QObject {
    Q_OBJECT

private slots:
    void values_are_masked_as_their_pattern_says_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Six characters stay in front and four at the end, with one asterisk for each character
        // between: 18 - 6 - 4 gives 8, and 15 - 6 - 4 gives 5 for the old 15-digit number.
        QTest::newRow("18-digit id number") << "id"
                                            << "110105199003070021"
                                            << "110105********0021";
        QTest::newRow("id number ending in X") << "id"
                                               << "11010519491231002X"
                                               << "110105********002X";
        QTest::newRow("15-digit id number") << "id"
                                            << "110105490307002"
                                            << "110105*****7002";
        // Blanks around the value are dropped before the ends are taken; otherwise two of the six
        // front characters would be blanks.
        QTest::newRow("id number with blanks around") << "id"
                                                      << "  110105199003070021 "
                                                      << "110105********0021";
        // Ten characters are just the six and four that would be kept, so the whole value is
        // masked.
        QTest::newRow("id number too short to keep ends") << "id"
                                                          << "1101050021"
                                                          << "**********";
        QTest::newRow("empty id number") << "id"
                                         << ""
                                         << "";
        // A value of blanks counts as empty and gets no asterisks, which would suggest that
        // something is stored.
        QTest::newRow("blank id number") << "id"
                                         << "   "
                                         << "";
        QTest::newRow("mobile") << "phone"
                                << "13812345678"
                                << "138****5678";
        // Three stay in front and four at the end. The hyphen counts as a character, so 12 - 3 - 4
        // gives 5 asterisks.
        QTest::newRow("telephone with area code") << "phone"
                                                  << "010-65881234"
                                                  << "010*****1234";
        QTest::newRow("short telephone") << "phone"
                                         << "5550123"
                                         << "*******";
        // Three asterisks stand for one digit, so here the mask is longer than the value.
        QTest::newRow("one digit") << "phone"
                                   << "1"
                                   << "***";
        QTest::newRow("bank account") << "account"
                                      << "6222021234567890123"
                                      << "***************0123";
        QTest::newRow("account with letters") << "account"
                                              << "GJJ-2019-0042"
                                              << "*********0042";
        QTest::newRow("account of four") << "account"
                                         << "1234"
                                         << "****";
        // The mask has a fixed width and doesn't tell the size of the amount: 0 and 3500.50 look
        // alike.
        QTest::newRow("amount") << "amount"
                                << "3500.50"
                                << "***";
        QTest::newRow("amount zero") << "amount"
                                     << "0"
                                     << "***";
        QTest::newRow("address to the district") << "address"
                                                 << "北京市朝阳区建国路88号"
                                                 << "北京市朝阳区***";
        QTest::newRow("address to the county") << "address"
                                               << "河北省正定县常山路1号"
                                               << "河北省正定县***";
        // With no district or county in the text, the cut comes after the city.
        QTest::newRow("address of a city without district") << "address"
                                                            << "东莞市南城街道1号"
                                                            << "东莞市***";
        QTest::newRow("address that is only a district") << "address"
                                                         << "朝阳区"
                                                         << "朝阳区";
        QTest::newRow("address without a place name") << "address"
                                                      << "建国路88号"
                                                      << "***";
        QTest::newRow("hidden") << "hidden"
                                << "左腿骨折"
                                << "***";
    }

    void values_are_masked_as_their_pattern_says()
    {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        std::optional<MaskPattern> pattern = MaskPatterns::fromCode(code);
        // QVERIFY leaves the function on failure, so an empty optional is never dereferenced
        // below.
        QVERIFY(pattern);
        QCOMPARE(MaskPatterns::apply(*pattern, stored), shown);
    }

    void a_null_stays_null_and_a_number_is_masked_as_its_text()
    {
        // Null must not turn into asterisks, as these would claim a stored value.
        QVERIFY(MaskPatterns::apply(MaskPattern::IdNumber, QVariant()).isNull());
        QCOMPARE(
            MaskPatterns::apply(MaskPattern::Amount, QVariant(qint64(35005000))).toString(), QStringLiteral("***"));
        // Twelve digits, taken as text, give 8 asterisks and the last four.
        QCOMPARE(MaskPatterns::apply(MaskPattern::Account, QVariant(qint64(622202123456))).toString(),
            QStringLiteral("********3456"));
    }

    void every_pattern_has_a_code_and_a_caption_that_lead_back_to_it()
    {
        QSet<QString> captions;
        for (MaskPattern pattern : MaskPatterns::all()) {
            // The pattern is wrapped in an optional because QCOMPARE wants both sides to be of one
            // type.
            QCOMPARE(MaskPatterns::fromCode(MaskPatterns::code(pattern)), std::optional<MaskPattern>(pattern));
            captions.insert(MaskPatterns::caption(pattern));
        }
        // The set drops duplicates, so the sizes match only if no two patterns share a caption.
        QCOMPARE(captions.size(), int(MaskPatterns::all().size()));
        QVERIFY(!MaskPatterns::fromCode(QStringLiteral("none")));
        QVERIFY(!MaskPatterns::fromCode(QString()));
    }
};

QTEST_GUILESS_MAIN(MaskPatternsTest)
#include "tst_maskpatterns.moc"
