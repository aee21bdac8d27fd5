#include "XlsSheetSender.h"
#include "records/Photo.h"
#include "sheet/SheetReadError.h"
#include "sheet/SheetReader.h"
#include "sheet/XlsReader.h"
#include "sheet/XlsRecordFormat.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Inputs the fuzz targets (scripts/fuzz) once failed on, kept so the faults stay mended.
namespace {

QString fixturePath(const char* name)
{
    return QDir(QStringLiteral(REPO_DIR))
        .filePath(QStringLiteral("tests/security/fixtures/") + QString::fromLatin1(name));
}

QByteArray fixture(const char* name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", name);
    return file.readAll();
}

} // namespace

class FuzzFindingsTest : public QObject {
    Q_OBJECT

private slots:
    // A stored bitmap 1,048,580 pixels wide shows, but JPEG cannot hold it: saving the record
    // used to store no photograph at all.
    void stored_bitmap_wider_than_jpeg_allows_is_stored_scaled_down()
    {
        Photo photo = Photo::fromStored(fixture("bitmap_wider_than_jpeg.bmp"), QStringLiteral("bmp"));
        QCOMPARE(photo.image().size(), QSize(1048580, 3));

        QByteArray stored = photo.storedData();
        QVERIFY(stored.startsWith("\xFF\xD8\xFF"));
        QImage kept = Photo::fromStored(stored, Photo::storedType()).image();
        QCOMPARE(kept.size(), QSize(65500, 1));
    }

    // .xls files that made FreeXL read past its buffers (AddressSanitizer stopped it): a name
    // length beyond its directory entry, even in an unused entry or one of no type. FreeXL is
    // not ours to mend: the reader walks the file's structure first and refuses these before
    // FreeXL sees them, with a read error that names the file.
    void xls_that_overruns_the_parser_is_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("name length in the workbook's entry") << "freexl_reads_past_its_buffer.xls";
        QTest::newRow("workbook entry without type") << "freexl_workbook_entry_without_type.xls";
        QTest::newRow("unused entry's name too long") << "freexl_unused_entry_name_too_long.xls";
    }

    void xls_that_overruns_the_parser_is_refused()
    {
        QFETCH(QString, name);
        QString message;
        try {
            XlsReader().readFirstSheet(fixturePath(qPrintable(name)));
        } catch (const SheetReadError& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(name), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("不是有效的 .xls 文件")), qPrintable(message));
    }

    // A sheet that declares more rows or columns than the reader takes, or declares its size
    // twice: FreeXL sets aside room for every declared cell and loses memory over such a file
    // (LeakSanitizer stopped the fuzz target). The reader's own bounds refuse it first, in the fuzz target as in the
    // program, and FreeXL never opens it.
    void xls_beyond_the_reader_bounds_is_refused_before_the_parser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("100,001 rows") << "declares_100001_rows.xls" << int(XlsRecordFormat::TooManyRows)
                                      << SheetReadError::tooManyRows(SheetLimits::maxRows).message();
        QTest::newRow("257 columns") << "declares_257_columns.xls" << int(XlsRecordFormat::TooManyColumns)
                                     << SheetReadError::tooManyColumns(SheetLimits::maxColumns).message();
        // Declared twice, small and then large: FreeXL keeps the first and loses it.
        QTest::newRow("a second size of 100,001 rows")
            << "second_dimension_of_100001_rows.xls" << int(XlsRecordFormat::SheetUnreadable)
            << SheetReadError::damaged(
                   fixturePath("second_dimension_of_100001_rows.xls"), QStringLiteral("工作表无法读取"))
                   .message();
    }
    void xls_beyond_the_reader_bounds_is_refused_before_the_parser()
    {
        QFETCH(QString, name);
        QFETCH(int, reason);
        QFETCH(QString, message);
        QTemporaryFile sent;
        QVERIFY(sent.open());
        QCOMPARE(sendXlsFirstSheet(sent.handle(), QFile::encodeName(fixturePath(qPrintable(name))).constData()), 0);
        sent.seek(0);
        QByteArray record = sent.readAll();
        QCOMPARE(record.size(), XlsRecordFormat::headerSize + int(sizeof(int)));
        QCOMPARE(record.at(0), char(XlsRecordFormat::Failure));
        std::uint32_t sentReason = 0;
        int status = 0;
        std::memcpy(&sentReason, record.constData() + 1, sizeof sentReason);
        std::memcpy(&status, record.constData() + XlsRecordFormat::headerSize, sizeof status);
        QCOMPARE(int(sentReason), reason);
        QCOMPARE(status, XlsRecordFormat::beforeParser);

        QString shown;
        try {
            XlsReader().readFirstSheet(fixturePath(qPrintable(name)));
        } catch (const SheetReadError& error) {
            shown = error.message();
        }
        QCOMPARE(shown, message);
    }
};

QTEST_MAIN(FuzzFindingsTest)
#include "tst_fuzzfindings.moc"
