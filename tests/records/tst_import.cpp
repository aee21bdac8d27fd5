#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "grid/GridModel.h"
#include "records/FieldCaptions.h"
#include "records/StaffExport.h"
#include "records/StaffFilter.h"
#include "records/StaffImport.h"
#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"
#include "support/RefusedWrites.h"
#include "support/TestProgramFolder.h"

#include <QtTest>
#include <xlsxwriter.h>

namespace {

using Cells = QList<QList<QVariant>>;

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(REPO_DIR)).filePath(QStringLiteral("tests/records/fixtures/") + name);
}

// Writes typed cells as a spreadsheet program would store them: text, numbers, and dates as
// date-formatted numbers.
void writeXlsx(const QString& path, const Cells& rows)
{
    // The book owns the sheet and the format. The file is put together only in workbook_close,
    // which also frees all three, so none of them may be used afterwards.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* day = workbook_add_format(book);
    // A date cell holds a plain day number, and only its format marks it as a date.
    format_set_num_format(day, "yyyy-mm-dd");
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& cell = rows[r][c];
            if (cell.typeId() == QMetaType::QDate) {
                QDate date = cell.toDate();
                lxw_datetime value { date.year(), date.month(), date.day(), 0, 0, 0 };
                worksheet_write_datetime(sheet, r, c, &value, day);
            } else if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int) {
                // Only double and int become number cells; another numeric type, such as qint64,
                // would fall through and be stored as text.
                worksheet_write_number(sheet, r, c, cell.toDouble(), nullptr);
            } else if (cell.isValid()) {
                // An invalid QVariant writes no cell, which is how a gap in a row is made. A
                // string that looks like a date, such as 2024-01-01, stays text.
                worksheet_write_string(sheet, r, c, cell.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // QCOMPARE leaves a failing function with a bare return, so this helper has to return void.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// The columns an import writes, read back for comparison, in id order.
QList<QStringList> storedStaff(Database& db)
{
    // Taken from the catalogue, so a new field with an import header joins the comparisons without
    // a change here.
    QStringList columns;
    for (const FieldDef& field : FieldCatalogue::fields()) {
        if (!field.importAliases.isEmpty())
            columns << QString::fromLatin1(field.column);
    }
    // With sflz in the list, a comparison also covers whether a person is current staff (0) or
    // resigned (1).
    Statement rows = db.prepare(
        QStringLiteral("select %1, sflz from baseinfo order by id").arg(columns.join(QStringLiteral(", "))));
    QList<QStringList> result;
    while (rows.next()) {
        QStringList row;
        for (int c = 0; c < rows.columnCount(); ++c)
            row << (rows.isNull(c) ? QStringLiteral("<null>") : rows.text(c));
        result << row;
    }
    return result;
}

int staffCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from baseinfo")).toInt();
}

// Checks and writes as the import window does; the problem's message, or empty on success.
QString importFile(Database& db, const QString& path)
{
    StaffImport import(SheetReader::read(path));
    if (auto problem = import.check(db))
        return problem->message;
    import.write(db);
    // A write that fails throws instead, so an empty string means that the rows are stored.
    return {};
}

// Seven columns that the check pass tests, and eight valid data rows (sheet rows 2 to 9).
Cells validSheet()
{
    // The tests address these columns by position, from 0 for the number to 6 for the register
    // question, so their order must stay.
    Cells rows { { "编号", "姓名", "出生日期", "工龄", "本单位工龄", "登记日期", "户口是否挂靠" } };
    for (int i = 1; i <= 8; ++i) {
        // Birth date and years of service are typed cells, while years here and the registration
        // date are text, so both forms go through the check. Person 3 is B3, born 1983-03-03 and
        // registered 2024-01-03, on sheet row 4. The pattern holds for one-digit i only, as the
        // leading zero is fixed.
        rows << QList<QVariant> { QStringLiteral("B%1").arg(i), QStringLiteral("员工%1").arg(i), QDate(1980 + i, i, i),
            double(i), QStringLiteral("%1").arg(i), QStringLiteral("2024-01-0%1").arg(i),
            i % 2 ? QStringLiteral("是") : QStringLiteral("否") };
    }
    return rows;
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT

private:
    // People with every exported column filled, so that a round trip can compare them exactly.
    static void addExportFixture(Database& db)
    {
        for (int i = 1; i <= 3; ++i) {
            QStringList columns;
            QList<QVariant> values;
            for (const FieldDef* field : FieldCatalogue::gridFields()) {
                // Columns and values must grow in step, one value for each field, or the later
                // binds shift to the wrong column.
                columns << QString::fromLatin1(field->column);
                switch (field->kind) {
                case FieldKind::Date:
                    // The pattern gives 1971-01-11 for person 1 and 1973-03-13 for person 3.
                    // Person 2 has no birth date, which brings a NULL into the round trip.
                    values << (i == 2 && QByteArray(field->column) == "BirthDate"
                            ? QVariant()
                            : QVariant(QStringLiteral("19%1-0%2-1%2").arg(70 + i).arg(i)));
                    break;
                case FieldKind::Integer:
                    values << 10 * i;
                    break;
                case FieldKind::Choice:
                    // Hkgk has to be 是 or 否, or the import would refuse the row.
                    values << (QByteArray(field->column) == "Hkgk" ? QStringLiteral("是")
                            : QByteArray(field->column) == "txlb"  ? QStringLiteral("男职工")
                                                                   : QStringLiteral("女"));
                    break;
                case FieldKind::LongText:
                    // The line break inside the cell has to survive both spreadsheet files of the
                    // round trip.
                    values << QStringLiteral("第一行%1\n第二行").arg(i);
                    break;
                default:
                    // Identity numbers are checked on import: a real one per person.
                    values << (QByteArray(field->column) == "CodeID"
                            ? QVariant(
                                QStringList { "440304198503071231", "320102198503070019", "11010519491231002X" }[i - 1])
                            : QVariant(QStringLiteral("%1值%2").arg(QLatin1String(field->column)).arg(i)));
                }
            }
            // These two are not grid fields: the loop has not added them, and the exported sheet
            // will not carry them.
            columns << QStringLiteral("regdate") << QStringLiteral("reguser");
            values << QStringLiteral("2024-02-0%1").arg(i) << QStringLiteral("管理员");
            Statement insert = db.prepare(QStringLiteral("insert into baseinfo (%1) values (%2)")
                                              .arg(columns.join(QStringLiteral(", ")),
                                                  QStringList(columns.size(), QStringLiteral("?")).join(',')));
            for (int v = 0; v < values.size(); ++v)
                insert.bind(v + 1, values[v]);
            insert.run();
        }
        // A resigned person is not in the list and so not exported.
        db.execute(
            QStringLiteral("insert into baseinfo (BID, Name, gl, bdwgl, sflz) values ('R1', '离职者', 1, 1, 1)"));
    }

private slots:
    void round_trip_from_export_into_an_empty_archive_keeps_the_records()
    {
        QTemporaryDir dir;
        QList<QStringList> exported;
        const QString exportFile = dir.filePath(QStringLiteral("staff.xlsx"));
        {
            TestProgramFolder source;
            addExportFixture(source.db());
            GridModel list(source.db());
            list.setColumns({ GridColumn { QStringLiteral("BID"), QStringLiteral("编号") } });
            list.setSource(StaffFilter::all().currentStaff());
            list.fetchAll();
            QList<qint64> ids;
            for (int row = 0; row < list.rowCount(); ++row)
                ids << list.rowKey(row);
            std::vector<ExportColumn> columns = StaffExport::columns(FieldCaptions::load(source.db()));
            std::vector<const FieldDef*> fields;
            for (const ExportColumn& column : columns)
                fields.push_back(column.field);
            QCOMPARE(
                StaffExport::write(exportFile, columns, StaffExport::readRows(source.db(), ids, fields)), QString());
            exported = storedStaff(source.db());
            exported.removeLast(); // the resigned person
        }

        // The sheet keeps the export's captions; an import needs alias headers in their place.
        SheetContent sheet = SheetReader::read(exportFile);
        QCOMPARE(sheet.text(0, 0), QStringLiteral("编    号"));
        QCOMPARE(sheet.rowCount(), 4);
        Cells rows = sheet.rows;
        const std::vector<const FieldDef*> gridFields = FieldCatalogue::gridFields();
        for (int c = 0; c < rows[0].size(); ++c)
            rows[0][c] = gridFields[c]->importAliases.first();
        rows[0] << QStringLiteral("登记日期") << QStringLiteral("登记人");
        for (int r = 1; r < rows.size(); ++r) {
            while (rows[r].size() < gridFields.size())
                rows[r] << QVariant();
            rows[r] << QStringLiteral("2024-02-0%1").arg(r) << QStringLiteral("管理员");
        }
        const QString importable = dir.filePath(QStringLiteral("importable.xlsx"));
        writeXlsx(importable, rows);

        TestProgramFolder target;
        QCOMPARE(staffCount(target.db()), 0);
        QCOMPARE(importFile(target.db(), exportFile), QStringLiteral("要导入的EXCEL数据中没有“工龄”栏，不能导入！"));
        QCOMPARE(staffCount(target.db()), 0);
        QCOMPARE(importFile(target.db(), importable), QString());
        // A missing value comes back as the empty text the list showed for it.
        for (QStringList& row : exported) {
            for (QString& value : row) {
                if (value == QStringLiteral("<null>"))
                    value.clear();
            }
        }
        QCOMPARE(storedStaff(target.db()), exported);
    }
    // The export reads a list in any order the grid shows it: keys close together as one range,
    // scattered ones one by one, each batch put back into the list's order.
    void export_reads_the_rows_in_the_lists_order_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("the whole list in the file's order") << "ascending";
        QTest::newRow("sorted the other way round") << "descending";
        QTest::newRow("every seventh, as a filter leaves them") << "sparse";
        QTest::newRow("a row gone meanwhile, one listed twice") << "gaps";
    }

    void export_reads_the_rows_in_the_lists_order()
    {
        QFETCH(QString, order);
        TestProgramFolder folder;
        Database& db = folder.db();
        QList<qint64> all;
        {
            Transaction transaction(db);
            for (int i = 0; i < 1200; ++i) {
                db.execute(QStringLiteral("insert into baseinfo (BID, Name, gl, sflz) values (?, ?, ?, 0)"),
                    { QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i), i });
                all << db.lastInsertId();
            }
            transaction.commit();
        }
        QList<qint64> ids;
        if (order == QLatin1String("ascending")) {
            ids = all;
        } else if (order == QLatin1String("descending")) {
            ids = QList<qint64>(all.rbegin(), all.rend());
        } else if (order == QLatin1String("sparse")) {
            for (qsizetype i = 0; i < all.size(); i += 7)
                ids << all[i];
        } else {
            db.execute(QStringLiteral("delete from baseinfo where id=?"), { all[600] });
            ids = { all[5], all[3], all[600], all[3], all[1199] };
        }
        const std::vector<const FieldDef*> fields { FieldCatalogue::find(u"BID"), FieldCatalogue::find(u"gl") };
        const QList<QList<QVariant>> rows = StaffExport::readRows(db, ids, fields);
        QList<qint64> expected = ids;
        expected.removeAll(order == QLatin1String("gaps") ? all[600] : -1);
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const qint64 number = all.indexOf(expected[i]);
            QCOMPARE(rows[i].value(0).toString(), QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
            QCOMPARE(rows[i].value(1).toLongLong(), number);
        }
    }

    void xls_and_xlsx_saved_by_libreoffice_import_identically()
    {
        QList<QStringList> fromXls;
        {
            TestProgramFolder folder;
            QCOMPARE(importFile(folder.db(), fixture(QStringLiteral("staff_rows.xls"))), QString());
            fromXls = storedStaff(folder.db());
        }
        TestProgramFolder folder;
        QCOMPARE(importFile(folder.db(), fixture(QStringLiteral("staff_rows.xlsx"))), QString());
        QCOMPARE(storedStaff(folder.db()), fromXls);

        auto column = [&](int row, const char* name) {
            return folder.db()
                .scalar(QStringLiteral("select %1 from baseinfo order by id limit 1 offset ?").arg(QLatin1String(name)),
                    { row })
                .toString();
        };
        QCOMPARE(column(0, "BirthDate"), QStringLiteral("1985-03-07"));
        QCOMPARE(column(0, "CodeID"), QStringLiteral("320102198503070019"));
        QCOMPARE(column(0, "PolityDate"), QStringLiteral("2008-07-01"));
        QCOMPARE(column(1, "BID"), QStringLiteral("1002"));
        QCOMPARE(column(1, "Name"), QStringLiteral("李四"));
        QCOMPARE(column(1, "regdate"), QStringLiteral("2023-06-05"));
        QCOMPARE(column(1, "bdwgl"), QStringLiteral("2"));
        QCOMPARE(column(2, "BirthDate"), QStringLiteral("1990-12-31"));
        QCOMPARE(column(2, "Department"), QString());
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo where BirthDate=''")).toInt(), 1);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt(), 3);
    }

    void a_bad_value_stops_the_import_and_names_its_row_data()
    {
        QTest::addColumn<int>("row"); // sheet row as the spreadsheet numbers it
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");

        // The text starts with the row number and gets the common beginning of the message in
        // front. Since + binds tighter than <<, one joined string goes into the table.
        auto row = [](const char* name, int sheetRow, int column, QVariant value, const char* text) {
            QTest::newRow(name) << sheetRow << column << value
                                << QStringLiteral("要导入的EXCEL数据中，第") + QString::fromUtf8(text);
        };
        // The form is right, but there is no month 13, so matching the pattern alone is not
        // enough.
        row("birth date not a date in row 7", 7, 2, QStringLiteral("1985-13-01"),
            "7行的出生日期格式不是日期型，日期格式为“yyyy-mm-dd”！");
        row("birth date with another separator", 5, 2, QStringLiteral("1985/03/01"),
            "5行的出生日期格式不是日期型，日期格式为“yyyy-mm-dd”！");
        row("register attached Y in the third data row", 4, 6, QStringLiteral("Y"),
            "4行的户口是否挂靠只能为：\n\n是 或 否 两种数值，请检查！");
        row("register attached empty", 9, 6, QString(), "9行的户口是否挂靠栏为空，不能导入！");
        row("years of service with a fraction", 3, 3, 3.5, "3行的工龄不是整数型数据！");
        row("years of service empty", 2, 3, QString(), "2行的工龄栏为空，不能导入！");
        row("years here not a number", 8, 4, QStringLiteral("八"), "8行的本单位工龄不是整数型数据！");
        // Two blanks count as empty: the message is the one for a missing date, not the one for a
        // wrong format.
        row("registration date empty", 6, 5, QStringLiteral("  "), "6行的登记日期为空，不能导入！");
        row("registration date not a date", 6, 5, QStringLiteral("2024年1月6日"),
            "6行的登记日期格式不是日期型，日期格式为“yyyy-mm-dd”！");
        row("name empty", 3, 1, QString(), "3行的姓名栏为空，不能导入！");
        row("number with a quote", 5, 0, QStringLiteral("B'5"), "5行的编号中出现了引号，不能导入！");
        // The message depends on who holds the number: C1 belongs to current staff and gives a
        // plain duplicate, while for R1 in the next row the resigned holder is named.
        row("number of current staff", 4, 0, QStringLiteral("C1"), "4行的编号在数据库中重复，请检查！");
        row("number a resigned employee holds", 5, 0, QStringLiteral("R1"),
            "5行的编号已被离职人员“离职”使用，请换一个编号。");
        // B2 already stands on sheet row 3, as the second data row, so the message names both
        // places.
        row("number twice in the file", 6, 0, QStringLiteral("B2"), "6行的编号与第3行重复，请检查！");
    }

    void a_bad_value_stops_the_import_and_names_its_row()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TestProgramFolder folder;
        folder.db().execute(QStringLiteral("insert into baseinfo (BID, Name, gl, bdwgl, sflz) values "
                                           "('C1', '在职', 1, 1, 0), ('R1', '离职', 1, 1, 1)"));
        Cells rows = validSheet();
        // Sheet rows count from 1 and include the header, so row 7 is rows[6], which is person B6.
        rows[row - 1][column] = value;
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), rows);

        QCOMPARE(importFile(folder.db(), dir.filePath(QStringLiteral("staff.xlsx"))), message);
        // Only C1 and R1 remain: the valid rows above the bad one must not be stored either.
        QCOMPARE(staffCount(folder.db()), 2);
    }

    void the_leftmost_failing_column_is_reported_first()
    {
        TestProgramFolder folder;
        Cells rows = validSheet();
        // The check finishes one column before it turns to the next. The empty name in column B is
        // reported, although the bad date in column C stands six rows higher.
        rows[2][2] = QStringLiteral("不是日期"); // column C, row 3
        rows[8][1] = QString(); // column B, row 9
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), rows);
        QCOMPARE(importFile(folder.db(), dir.filePath(QStringLiteral("staff.xlsx"))),
            QStringLiteral("要导入的EXCEL数据中，第9行的姓名栏为空，不能导入！"));
    }

    void empty_numbers_are_accepted()
    {
        TestProgramFolder folder;
        folder.db().execute(
            QStringLiteral("insert into baseinfo (BID, Name, gl, bdwgl, sflz) values ('R1', '离职', 1, 1, 1)"));
        Cells rows = validSheet();
        // B2 and B3 lose their numbers. Two empty numbers must not count as duplicates of each
        // other.
        rows[2][0] = QString();
        rows[3][0] = QString();
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), rows);
        QCOMPARE(importFile(folder.db(), dir.filePath(QStringLiteral("staff.xlsx"))), QString());
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt(), 8);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo where BID=''")).toInt(), 2);
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from baseinfo where BID='B1'")).toInt(), 1);
    }

    void a_sheet_without_years_of_service_is_refused_before_anything_is_written_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message");
        QTest::newRow("header missing") << QStringLiteral("备注")
                                        << QStringLiteral("要导入的EXCEL数据中没有“工龄”栏，不能导入！");
        // Headers are compared as they stand, unlike cell values, which are trimmed.
        QTest::newRow("header with a trailing blank is not the field")
            << QStringLiteral("工龄 ") << QStringLiteral("要导入的EXCEL数据中没有“工龄”栏，不能导入！");
        QTest::newRow("an alias is recognised") << QStringLiteral("工龄") << QString();
    }

    void a_sheet_without_years_of_service_is_refused_before_anything_is_written()
    {
        QFETCH(QString, header);
        QFETCH(QString, message);
        TestProgramFolder folder;
        Cells rows = validSheet();
        // Only the header changes and the values below it stay valid, so the header alone decides
        // the outcome.
        rows[0][3] = header;
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), rows);
        QCOMPARE(importFile(folder.db(), dir.filePath(QStringLiteral("staff.xlsx"))), message);
        QCOMPARE(staffCount(folder.db()), message.isEmpty() ? 8 : 0);
    }

    void a_failure_while_writing_rolls_back_every_row()
    {
        TestProgramFolder folder;
        // Only the insert of 员工6 is refused. The five people before that one are already written
        // by then, so an empty table at the end shows that they were taken back.
        refuseWrites(folder.db(), QStringLiteral("refuse"), QStringLiteral("baseinfo"), QStringLiteral("insert"),
            QStringLiteral("写入被拒绝"), QStringLiteral("new.Name='员工6'"));
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), validSheet());
        StaffImport import(SheetReader::read(dir.filePath(QStringLiteral("staff.xlsx"))));
        // The check inserts nothing and so passes; the failure has to come out of write.
        QVERIFY(!import.check(folder.db()).has_value());
        QVERIFY_THROWS_EXCEPTION(DbError, import.write(folder.db()));
        QCOMPARE(staffCount(folder.db()), 0);
        QVERIFY(!folder.db().inTransaction());
    }

    void values_are_trimmed_dates_normalised_and_other_columns_ignored()
    {
        TestProgramFolder folder;
        // Other aliases than in validSheet(), as a field can have several. The header 其它 belongs
        // to no field, and its column must be dropped without an error.
        Cells rows { { "员工编号", "姓 名", "生日", "工龄", "本单位的工龄", "登记时间", "户口挂靠", "其它", "职称聘任",
            "家族住址" } };
        // The date 1990-1-2 is accepted and padded to 1990-01-02. The value 2019年 is kept as it
        // is, so the column 职称聘任 is not held to the date format.
        rows << QList<QVariant> { " X1 ", "  赵六", QStringLiteral("1990-1-2"), QStringLiteral(" 5 "), 2.0,
            QDate(2024, 3, 4), "否", "不导入", "2019年", "  某地  " };
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), rows);
        QCOMPARE(importFile(folder.db(), dir.filePath(QStringLiteral("staff.xlsx"))), QString());
        Statement row = folder.db().prepare(QStringLiteral(
            "select BID, Name, BirthDate, gl, bdwgl, regdate, Hkgk, TechnicalDate, Address, Cym, JobDate, sflz "
            "from baseinfo"));
        QVERIFY(row.next());
        QCOMPARE(row.text(0), QStringLiteral("X1"));
        QCOMPARE(row.text(1), QStringLiteral("赵六"));
        QCOMPARE(row.text(2), QStringLiteral("1990-01-02"));
        QCOMPARE(row.integer(3), 5);
        QCOMPARE(row.integer(4), 2);
        QCOMPARE(row.text(5), QStringLiteral("2024-03-04"));
        QCOMPARE(row.text(6), QStringLiteral("否"));
        QCOMPARE(row.text(7), QStringLiteral("2019年"));
        QCOMPARE(row.text(8), QStringLiteral("某地"));
        QVERIFY(!row.isNull(9)); // an absent text column is written as empty text
        QCOMPARE(row.text(9), QString());
        QVERIFY(!row.isNull(10)); // an absent date is an empty text too
        QCOMPARE(row.text(10), QString());
        // The sheet says nothing about sflz; the import enters new people as current staff.
        QCOMPARE(row.integer(11), 0);
    }

    void a_sheet_with_headers_only_has_nothing_to_import()
    {
        TestProgramFolder folder;
        QTemporaryDir dir;
        writeXlsx(dir.filePath(QStringLiteral("staff.xlsx")), validSheet().mid(0, 1));
        StaffImport import(SheetReader::read(dir.filePath(QStringLiteral("staff.xlsx"))));
        QVERIFY(!import.hasData());
        // With no data rows, write is expected to return 0 and not to throw.
        QCOMPARE(import.write(folder.db()), 0);
        QCOMPARE(staffCount(folder.db()), 0);
    }

    void the_delivered_template_imports_its_example_rows()
    {
        TestProgramFolder folder;
        const QString path = QDir(QStringLiteral(REPO_DIR)).filePath(QStringLiteral("data/人事资料导入模板.xls"));
        SheetContent sheet = SheetReader::read(path);
        // Unknown headers are collected first, so that one failure lists them all. The import
        // itself ignores such columns, so a misspelt header would otherwise go unnoticed.
        QStringList unknown;
        for (int c = 0; c < sheet.columnCount(); ++c) {
            if (!FieldCatalogue::findByImportHeader(sheet.text(0, c)))
                unknown << sheet.text(0, c);
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(',')));
        // Tied to the delivered template: a column added or removed there means changing this
        // number too.
        QCOMPARE(sheet.columnCount(), 49);
        QCOMPARE(importFile(folder.db(), path), QString());
        QCOMPARE(staffCount(folder.db()), 2);
        // Finding 00001 shows that the leading zeros were kept, which a number would have lost.
        QCOMPARE(folder.db().scalar(QStringLiteral("select BirthDate from baseinfo where BID='00001'")).toString(),
            QStringLiteral("1985-03-07"));
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(ImportTest)
#include "tst_import.moc"
