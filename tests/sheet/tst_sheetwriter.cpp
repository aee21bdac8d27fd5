/*
 * Exports small tables to real .xlsx files in temporary folders and examines what lands on disk. A
 * test gives SheetWriter its captions, adds rows, then calls write(), which answers true or false
 * and leaves the reason for a failure in errorString(). The result is judged in three ways:
 * XlsxCells::rows gives the cells as text, XlsxCells::part gives the raw XML for styles and
 * widths, and SheetReader gives typed values. The folder is listed as well where a leftover
 * temporary file would matter.
 */
#include "sheet/ListSheet.h"
#include "sheet/SheetReader.h"
#include "sheet/SheetWriter.h"
#include "support/XlsxCells.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// A test makes its own QTemporaryDir, which removes its contents when it goes out of scope, even
// when a failed QVERIFY returns early. The tests therefore share no files and can run in any
// order.
class SheetWriterTest : public QObject {
    Q_OBJECT

private slots:
    void writes_captions_and_rows_as_text()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("名单.xlsx"));
        SheetWriter writer({ QStringLiteral("编    号"), QStringLiteral("姓名") });
        writer.addRow({ QStringLiteral("007"), QStringLiteral("张三") });
        // A text that looks like a formula must stay text: it has to come back as "=1+1", and the
        // sheet's XML may hold no formula element.
        writer.addRow({ QStringLiteral("=1+1"), QString() });
        // One value under two captions: the missing cell is expected back as an empty text, so a
        // short row does not shift or shorten the table.
        writer.addRow({ QStringLiteral("0012") });
        QVERIFY2(writer.write(file), qPrintable(writer.errorString()));

        QList<QStringList> expected = { { QStringLiteral("编    号"), QStringLiteral("姓名") },
            { QStringLiteral("007"), QStringLiteral("张三") }, { QStringLiteral("=1+1"), QString() },
            { QStringLiteral("0012"), QString() } };
        QCOMPARE(XlsxCells::rows(file), expected);
        QVERIFY(!XlsxCells::part(file, "xl/worksheets/sheet1.xml").contains("<f>"));
    }

    void frames_the_block_bolds_the_captions_and_sets_widths()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("名单.xlsx"));
        SheetWriter writer({ QStringLiteral("工种类型名称") });
        writer.setColumnWidth(0, 250);
        writer.addRow({ QStringLiteral("钳工") });
        QVERIFY(writer.write(file));

        QByteArray styles = XlsxCells::part(file, "xl/styles.xml");
        QVERIFY(styles.contains("<b/>"));
        // The border element may be closed at once or may enclose a child such as a colour, so
        // both spellings are accepted.
        QVERIFY(styles.contains("<left style=\"thin\">") || styles.contains("<left style=\"thin\"/>"));
        QByteArray sheet = XlsxCells::part(file, "xl/worksheets/sheet1.xml");
        // Column 0 of the writer is column 1 in the XML. With min and max both 1, the width must
        // belong to that column alone.
        QRegularExpression column(QStringLiteral("<col min=\"1\" max=\"1\" width=\"([0-9.]+)\""));
        QRegularExpressionMatch match = column.match(QString::fromUtf8(sheet));
        QVERIFY(match.hasMatch());
        // Excel's usual conversion takes 5 pixels of padding off and divides by 7 pixels a digit:
        // (250 - 5) / 7 = 35.
        QVERIFY(qAbs(match.captured(1).toDouble() - 35.0) < 1.0); // 250 pixels in character units
        // Both cells carry a framed style; an unframed cell would have none.
        QCOMPARE(sheet.count(" s=\""), 2);
    }

    void replaces_an_earlier_file_and_leaves_no_temporary_file()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("out.xlsx"));
        SheetWriter first({ QStringLiteral("甲") });
        QVERIFY(first.write(file));
        SheetWriter second({ QStringLiteral("乙") });
        QVERIFY(second.write(file));
        QCOMPARE(XlsxCells::rows(file).value(0), QStringList { QStringLiteral("乙") });
        // QDir::Hidden is needed because a name beginning with a dot is otherwise left out of the
        // listing, and a leftover temporary file would go unnoticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("out.xlsx") });
    }

    // The rows are personnel data: the file being written is the user's alone from its first
    // byte, and an export that crashed (its temporary left behind, readable) is taken over by
    // the next export to the same target rather than left lying about.
    void an_export_is_written_for_the_user_alone_and_takes_over_a_crashed_ones_leftover()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("out.xlsx"));
        QString leftover = dir.filePath(QStringLiteral(".out.xlsx.tmp"));
        QFile crashed(leftover);
        QVERIFY(crashed.open(QIODevice::WriteOnly));
        crashed.write("rows of an export that never finished");
        crashed.close();
        QVERIFY(QFile::setPermissions(
            leftover, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // With this mask a newly created file would normally be readable by group and others, so
        // the narrow permissions checked below cannot come from the environment. The mask belongs
        // to the whole process and must be put back.
        const mode_t before = ::umask(022);

        SheetWriter writer({ QStringLiteral("甲") });
        // The result is kept and verified later: a QVERIFY failing here would return before the
        // old mask is restored.
        bool written = writer.write(file);
        ::umask(before);

        QVERIFY(written);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("out.xlsx") });
        // In QFile's permission flags the two low hex digits are group and others, so 0x0077 picks
        // out their read, write and execute bits, and none may be set.
        QCOMPARE(QFile::permissions(file) & 0x0077, QFile::Permissions());
        QCOMPARE(XlsxCells::rows(file).value(0), QStringList { QStringLiteral("甲") });
    }

    void progress_climbs_to_the_end_of_a_long_list()
    {
        QTemporaryDir dir;
        SheetWriter writer({ QStringLiteral("编号") });
        for (int row = 0; row < 2000; ++row)
            writer.addRow(QStringList { QString::number(row) });
        QList<int> heard;
        // The callback holds a reference to the list, which must therefore outlive write().
        writer.setProgress([&heard](int percent) { heard << percent; });
        QVERIFY(writer.write(dir.filePath(QStringLiteral("out.xlsx"))));
        // More than three reports shows that progress is told along the way, not just at the start
        // and the end. The sorted check allows a percentage to be repeated but not to fall.
        QVERIFY(heard.size() > 3);
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QCOMPARE(heard.first(), 0);
        QCOMPARE(heard.last(), 100);
    }

    void typed_cells_keep_dates_numbers_and_money_exact()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("typed.xlsx"));
        using Kind = SheetCell::Kind;
        SheetWriter writer({ "日期", "数字", "金额", "文字" });
        // Money is passed as a whole number of ten-thousandths: 123456789012345 must read back as
        // 12345678901.2345.
        writer.addRow(QList<SheetCell> { ListSheet::cell("2019-03-01", Kind::Date), ListSheet::cell("12", Kind::Number),
            ListSheet::cell(qint64(123456789012345), Kind::Money), ListSheet::cell("0012", Kind::Text) });
        // Values that are not of their column's kind stay as text; nothing becomes a wrong number.
        writer.addRow(
            QList<SheetCell> { ListSheet::cell("2019年3月", Kind::Date), ListSheet::cell("十二", Kind::Number),
                ListSheet::cell(QVariant(), Kind::Money), ListSheet::cell(QDate(2020, 1, 2), Kind::Date) });
        // A day that does not exist stays as typed; spaces round a stored date do not matter.
        writer.addRow(QList<SheetCell> { ListSheet::cell("2019-02-30", Kind::Date),
            ListSheet::cell(" 2020-12-31 ", Kind::Date), ListSheet::cell("2019-3-1", Kind::Date) });
        QVERIFY2(writer.write(file), qPrintable(writer.errorString()));

        // Row 0 holds the captions, so the first added row is read at index 1.
        SheetContent sheet = SheetReader::read(file);
        QCOMPARE(sheet.cell(1, 0), QVariant(QDate(2019, 3, 1)));
        QCOMPARE(sheet.cell(1, 1).toDouble(), 12.0);
        QCOMPARE(sheet.cell(1, 2).toDouble(), 12345678901.2345);
        QCOMPARE(sheet.cell(1, 3), QVariant(QStringLiteral("0012")));
        QCOMPARE(sheet.cell(2, 0), QVariant(QStringLiteral("2019年3月")));
        QCOMPARE(sheet.cell(2, 1), QVariant(QStringLiteral("十二")));
        // A null value leaves no value in the sheet, neither a zero nor an empty text.
        QVERIFY(!sheet.cell(2, 2).isValid());
        QCOMPARE(sheet.cell(2, 3), QVariant(QDate(2020, 1, 2)));
        QCOMPARE(sheet.cell(3, 0), QVariant(QStringLiteral("2019-02-30")));
        QCOMPARE(sheet.cell(3, 1), QVariant(QDate(2020, 12, 31)));
        QCOMPARE(sheet.cell(3, 2), QVariant(QStringLiteral("2019-3-1")));
        QVERIFY(XlsxCells::part(file, "xl/styles.xml").contains("yyyy-mm-dd"));
    }

    // A text goes to the sheet as a C string: a zero character ends it, and the cells after it
    // stay where they belong. Whole numbers read from the archive are numbers in the sheet.
    void a_zero_character_ends_its_text_and_the_row_goes_on()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("zero.xlsx"));
        using Kind = SheetCell::Kind;
        SheetWriter writer({ "文字", "数字", "日期", "文字" });
        const QString zero = QStringLiteral("甲") + QChar(0) + QStringLiteral("乙");
        writer.addRow(QList<SheetCell> { ListSheet::cell(zero, Kind::Text), ListSheet::cell(qint64(-7), Kind::Number),
            ListSheet::cell("2019-03-01", Kind::Date), ListSheet::cell("丙", Kind::Text) });
        // The same text goes through the plain string form of addRow too, so both ways of adding a
        // row are held to the rule.
        writer.addRow(QStringList { zero, QStringLiteral("丁") });
        QVERIFY2(writer.write(file), qPrintable(writer.errorString()));

        SheetContent sheet = SheetReader::read(file);
        QCOMPARE(sheet.cell(1, 0), QVariant(QStringLiteral("甲")));
        QCOMPARE(sheet.cell(1, 1).toDouble(), -7.0);
        QCOMPARE(sheet.cell(1, 2), QVariant(QDate(2019, 3, 1)));
        QCOMPARE(sheet.cell(1, 3), QVariant(QStringLiteral("丙")));
        QCOMPARE(sheet.cell(2, 0), QVariant(QStringLiteral("甲")));
        QCOMPARE(sheet.cell(2, 1), QVariant(QStringLiteral("丁")));
        // SheetReader gives an invalid value for a column this two-cell row never filled.
        QVERIFY(!sheet.cell(2, 2).isValid());
    }

    void a_failed_write_is_reported_and_leaves_nothing_behind()
    {
        QTemporaryDir dir;
        SheetWriter writer({ QStringLiteral("甲") });
        QVERIFY(!writer.write(dir.filePath(QStringLiteral("missing/out.xlsx"))));
        QVERIFY(!writer.errorString().isEmpty());

        // A folder in the file's place: the earlier contents stay, no temporary file remains.
        QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
        // The target is made a folder with another folder inside. Since it is not empty, a plain
        // rename or remove cannot put a file in its place.
        QDir().mkpath(blocked + QStringLiteral("/inside"));
        QVERIFY(!writer.write(blocked));
        QVERIFY(!writer.errorString().isEmpty());
        QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
        // The listing takes files alone, so the blocking folder does not appear and an empty list
        // means that neither failed write left a file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(SheetWriterTest)
#include "tst_sheetwriter.moc"
