/*
 * Checks the two ways StaffExport::write can produce a workbook against each other, and then what
 * a failed export leaves on disk. addPeople fills baseinfo with rows whose values come from
 * valueOf and hands back their ids; the comparing test picks ids from that list, writes one
 * workbook through readRows and one straight from the database, and compares the parts that
 * contentOf extracts. The mark text is set on SheetWriter before each test and cleared after it,
 * so both workbooks of one comparison carry the same text.
 */
#include "base/FieldCatalogue.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "privacy/SensitiveView.h"
#include "records/FieldCaptions.h"
#include "records/StaffExport.h"
#include "sheet/SheetWriter.h"
#include "subrecords/ClassifiableFields.h"
#include "support/TestProgramFolder.h"
#include "support/XlsxCells.h"

#include <QtTest>
#include <sys/stat.h>

namespace {

// Values that take each way from the archive to a cell: plain and odd texts, real and
// impossible dates, dates with spaces round them, numbers, empty texts and nulls.
QVariant valueOf(const FieldDef& field, int person)
{
    const QByteArray column(field.column);
    // The remainder picks the kind of oddity and the second switch supplies ordinary values for
    // whatever breaks out. Only persons 1, 7, 13 and so on get an ordinary date, since remainders
    // 3, 4 and 5 return early for date fields and 0 and 2 return for all fields.
    switch (person % 6) {
    case 0:
        return QVariant(); // null everywhere it may be
    case 1:
        break;
    case 2:
        return field.kind == FieldKind::Integer ? QVariant() : QVariant(QString());
    case 3:
        if (field.kind == FieldKind::Date)
            return QStringLiteral(" 2024-03-01 ");
        break;
    case 4:
        if (field.kind == FieldKind::Date)
            return QStringLiteral("2023-02-30");
        break;
    case 5:
        if (field.kind == FieldKind::Date)
            return QStringLiteral("不详");
        break;
    }
    switch (field.kind) {
    case FieldKind::Date:
        // Month and day share one digit, from 1 to 9, so the date is always real: person 1 gives
        // 1961-02-22 and person 8 would give 1968-09-29.
        return QStringLiteral("19%1-0%2-2%2").arg(60 + person % 40).arg(1 + person % 9);
    case FieldKind::Integer:
        // Gives both signs: person 1 yields -293, and the values turn positive from person 43 on.
        return person * 7 - 300;
    default:
        if (column == "CodeID")
            return QStringLiteral("44030419850307%1").arg(1000 + person);
        if (column == "Tel" || column == "Mobile")
            return QStringLiteral("1380000%1").arg(person, 4, 10, QLatin1Char('0'));
        // Markup characters, quotes, a line break, Chinese text and a trailing space all have to
        // reach the cell unchanged, so escaping or trimming done in only one of the two writers
        // shows up as a difference.
        return QStringLiteral("%1 值<&>\"%2\"\n第二行 ").arg(QLatin1String(column)).arg(person);
    }
}

QList<qint64> addPeople(Database& db, int count)
{
    QStringList columns;
    for (const FieldDef* field : FieldCatalogue::gridFields())
        columns << QString::fromLatin1(field->column);
    // The column list and the question marks have the same length and order as gridFields, and the
    // binding loop below walks that same list, so the n-th value meets the n-th column. sflz is
    // fixed at 0 and takes no placeholder.
    const QString sql = QStringLiteral("insert into baseinfo (%1, sflz) values (%2, 0)")
                            .arg(columns.join(QStringLiteral(", ")),
                                QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    QList<qint64> ids;
    Transaction transaction(db);
    Statement insert = db.prepare(sql);
    for (int person = 0; person < count; ++person) {
        insert.reset();
        int index = 1;
        for (const FieldDef* field : FieldCatalogue::gridFields())
            insert.bind(index++, valueOf(*field, person));
        insert.run();
        ids << db.lastInsertId();
    }
    transaction.commit();
    return ids;
}

// The workbook's parts that hold what a reader sees; the package's creation time aside.
QList<QByteArray> contentOf(const QString& file)
{
    // The two workbooks are written one after the other and may carry different times. The back
    // reference makes the closing tag match the opening one, so only the two time elements are cut
    // out.
    static const QRegularExpression stamp(QStringLiteral("<dcterms:(created|modified)[^<]*</dcterms:\\1>"));
    QString coreText = QString::fromUtf8(XlsxCells::part(file, "docProps/core.xml")).remove(stamp);
    return { XlsxCells::part(file, "xl/worksheets/sheet1.xml"), XlsxCells::part(file, "xl/sharedStrings.xml"),
        XlsxCells::part(file, "xl/styles.xml"), coreText.toUtf8() };
}

} // namespace

// The staff export reads each row and writes it as it comes; the workbook must be the one the
// rows read as values and written cell by cell give, masks included.
class StaffExportTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The ampersand is there to be escaped; the comparing test looks for its escaped form in
        // the document properties.
        SheetWriter::setMarkSource([] { return QStringLiteral("导出：张三 & 李四 电脑 PC-01 2024-05-06 08:00"); });
    }
    void cleanup()
    {
        // The source is set through a static call and would otherwise outlast the test. QtTest
        // runs this after each test function and data row, failed ones included.
        SheetWriter::setMarkSource({});
    }

    void the_streamed_workbook_equals_the_one_written_from_read_values_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("mayReveal");
        QTest::newRow("the file's order, operator holds the right") << "ascending" << true;
        QTest::newRow("the file's order, values masked") << "ascending" << false;
        QTest::newRow("sorted the other way round") << "descending" << true;
        QTest::newRow("every third, masked") << "sparse" << false;
        QTest::newRow("a row gone meanwhile, one listed twice") << "gaps" << true;
    }

    void the_streamed_workbook_equals_the_one_written_from_read_values()
    {
        QFETCH(QString, order);
        QFETCH(bool, mayReveal);
        TestProgramFolder folder;
        Database& db = folder.db();
        // More than one batch of keys, so that batches meet in the middle of the list.
        const QList<qint64> all = addPeople(db, 1100);
        QList<qint64> ids;
        if (order == QLatin1String("ascending")) {
            ids = all;
        } else if (order == QLatin1String("descending")) {
            ids = QList<qint64>(all.rbegin(), all.rend());
        } else if (order == QLatin1String("sparse")) {
            for (qsizetype i = 0; i < all.size(); i += 3)
                ids << all[i];
        } else {
            // The deleted id stays in the list, because ids is cut from all, which was filled
            // earlier. That makes 700 ids, one repeated at position 10 and the last person twice:
            // 703 ids, of which 702 still have a row.
            db.execute(QStringLiteral("delete from baseinfo where id=?"), { all[600] });
            ids = all.mid(0, 700);
            ids.insert(10, all[3]);
            ids << all[1099] << all[1099];
        }
        const std::vector<ExportColumn> columns = StaffExport::columns(FieldCaptions::load(db));
        std::vector<const FieldDef*> fields;
        for (const ExportColumn& column : columns)
            fields.push_back(column.field);
        const SensitiveView view(FieldClasses::load(db, ClassifiableFields::all()), mayReveal);
        // Makes sure the masked data rows really mask and the others do not; without it both
        // workbooks could agree while showing the wrong thing.
        QVERIFY(view.masksOutput({ QStringLiteral("CodeID") }, QStringLiteral("baseinfo")) != mayReveal);

        QTemporaryDir dir;
        const QString byValues = dir.filePath(QStringLiteral("values.xlsx"));
        const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
        QCOMPARE(StaffExport::write(byValues, columns, StaffExport::readRows(db, ids, fields, view)), QString());
        QList<int> progress;
        QCOMPARE(
            StaffExport::write(db, streamed, columns, ids, view, [&progress](int p) { progress << p; }), QString());

        const QList<QByteArray> expected = contentOf(byValues);
        const QList<QByteArray> written = contentOf(streamed);
        for (qsizetype part = 0; part < expected.size(); ++part) {
            // Two empty parts would compare equal, so each expected part must hold something
            // before it counts as proof.
            QVERIFY(!expected[part].isEmpty());
            QCOMPARE(written[part], expected[part]);
        }
        QVERIFY(written[3].contains("张三 &amp; 李四"));
        // One heading row is added to the people. For the gaps case 703 ids give 703 rows: 702
        // people and the heading.
        QCOMPARE(XlsxCells::rows(streamed).size(), ids.size() + 1 - (order == QLatin1String("gaps") ? 1 : 0));
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        QCOMPARE(progress.value(0), 0);
        QCOMPARE(progress.last(), 100);
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(streamed).constData(), &info), 0);
        // The mask drops the file type bits; what remains must be read and write for the owner
        // alone.
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    void a_failed_export_leaves_the_earlier_file_and_no_temporary_one()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        const QList<qint64> ids = addPeople(db, 3);
        const std::vector<ExportColumn> columns = StaffExport::columns(FieldCaptions::load(db));
        const SensitiveView view(FieldClasses::load(db, ClassifiableFields::all()), true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("staff.xlsx"));
        {
            // The enclosing block closes the file, so its bytes are on disk before the export
            // starts.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        // A column the table does not have makes the reading fail after the workbook was begun.
        FieldDef missing = *columns.front().field;
        missing.column = "no_such_column";
        std::vector<ExportColumn> broken = columns;
        // The column holds a pointer to missing, which therefore has to live until the export call
        // is over. The work is done on a copy so that columns stays usable for the second failure.
        broken.push_back({ &missing, QStringLiteral("无此栏") });
        // A failed read comes out as an exception, while a target that cannot be written comes
        // back as a message, as the next check shows.
        QVERIFY_THROWS_EXCEPTION(DbError, StaffExport::write(db, path, broken, ids, view));
        // A folder that does not exist cannot take the workbook.
        QCOMPARE(StaffExport::write(db, dir.filePath(QStringLiteral("gone/staff.xlsx")), columns, ids, view),
            QStringLiteral("无法写入文件“%1”。")
                .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone/staff.xlsx")))));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // fail the comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("staff.xlsx") });
    }
};

QTEST_GUILESS_MAIN(StaffExportTest)
#include "tst_staffexport.moc"
