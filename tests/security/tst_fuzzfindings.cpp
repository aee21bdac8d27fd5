#include "records/Photo.h"
#include "sheet/SheetReadError.h"
#include "sheet/XlsReader.h"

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

    // FreeXL hands iconv a length beyond its own buffer for this file (AddressSanitizer stops the
    // parser). FreeXL is not ours to mend: the reader must keep the damage in its own process
    // and answer with a read error; the file holds no sheet that could be read.
    void xls_that_overruns_the_parser_stays_in_its_process()
    {
        QString message;
        try {
            XlsReader().readFirstSheet(fixturePath("freexl_reads_past_its_buffer.xls"));
        } catch (const SheetReadError& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QStringLiteral("freexl_reads_past_its_buffer.xls")), qPrintable(message));
    }
};

QTEST_MAIN(FuzzFindingsTest)
#include "tst_fuzzfindings.moc"
