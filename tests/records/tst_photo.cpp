/*
 * Checks that pictures entering through Photo::fromFile, fromStored or fromImage end up as JPEG
 * data with their colours intact, and that unsuitable input gives a null photo. Test pictures are
 * drawn by quarters, turned into bytes by encoded or saved to a file, passed through Photo and
 * then sampled by verifyQuarters. One test also takes the path through RecordStore into baseinfo
 * and back. Where the ok flag of fromFile is checked, it is first set to the opposite of the
 * expected value, so a call that leaves it alone fails.
 */
#include "db/Database.h"
#include "records/Photo.h"
#include "records/RecordStore.h"
#include "settings/AppContext.h"
#include "support/TestProgramFolder.h"

#include <QBuffer>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Four coloured quarters: a conversion that loses or swaps colours shows.
QImage quarters(int width, int height)
{
    // Red is top left, green top right, blue bottom left and near-white bottom right. With a width
    // of 120, x from 0 to 59 is left and from 60 to 119 right.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool right = x >= width / 2;
            bool bottom = y >= height / 2;
            image.setPixel(x, y,
                bottom ? (right ? qRgb(250, 250, 250) : qRgb(0, 0, 230)) : (right ? qRgb(0, 200, 0) : qRgb(220, 0, 0)));
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer writes into bytes, not into a copy, and has to be open before the image is saved to
    // it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool closeColour(QRgb a, QRgb b)
{
    // JPEG is lossy, so channels may differ by up to 23: against 220, a value of 197 passes and
    // 196 does not. The colours of the quarters lie much further apart, so a swapped channel still
    // fails.
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

void verifyQuarters(const QImage& image, int width, int height)
{
    // One pixel is taken from the middle of each quarter, away from the borders where JPEG blurs
    // colours. For 120 by 160 the points are (30,40), (90,40), (30,120) and (90,120).
    QCOMPARE(image.size(), QSize(width, height));
    QVERIFY(closeColour(image.pixel(width / 4, height / 4), qRgb(220, 0, 0)));
    QVERIFY(closeColour(image.pixel(3 * width / 4, height / 4), qRgb(0, 200, 0)));
    QVERIFY(closeColour(image.pixel(width / 4, 3 * height / 4), qRgb(0, 0, 230)));
    QVERIFY(closeColour(image.pixel(3 * width / 4, 3 * height / 4), qRgb(250, 250, 250)));
}

bool isJpeg(const QByteArray& bytes)
{
    // FF D8 is the JPEG start marker, and the next FF opens the segment that follows it.
    return bytes.startsWith("\xFF\xD8\xFF");
}

} // namespace

class PhotoTest : public QObject {
    Q_OBJECT

private slots:
    void bitmap_file_is_stored_as_jpeg_and_shown_back()
    {
        TestProgramFolder folder;
        // The capital extension and the non-ASCII name are part of the test: fromFile has to cope
        // with both.
        QString file = QDir(folder.path()).filePath(QStringLiteral("头像.BMP"));
        QVERIFY(quarters(120, 160).save(file, "BMP"));
        bool ok = false;
        Photo chosen = Photo::fromFile(file, &ok);
        QVERIFY(ok);

        PersonnelRecord person;
        person.setValue(QStringLiteral("BID"), QStringLiteral("0001"));
        person.setValue(QStringLiteral("Name"), QStringLiteral("张三"));
        person.setPhoto(chosen);
        qint64 id = RecordStore::insert(folder.db(), person);

        // The columns are read with plain SQL, so the stored type and bytes are checked
        // independently of RecordStore::load.
        Statement stored = folder.db().prepare(QStringLiteral("select P_Type, Photo from baseinfo where id=?"));
        // Parameters are counted from 1, while the result columns below are counted from 0.
        stored.bind(1, id);
        QVERIFY(stored.next());
        QCOMPARE(stored.text(0), QStringLiteral("jpg"));
        QVERIFY(isJpeg(stored.blob(1)));
        verifyQuarters(RecordStore::load(folder.db(), id).photo().image(), 120, 160);
        // The conversion happens in memory: no file named after the number.
        QVERIFY(!QDir(folder.context().folder().pictureFolder()).exists()
            || QDir(folder.context().folder().pictureFolder()).isEmpty());
    }

    void stored_photo_is_read_by_its_type_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("shown");
        QByteArray jpeg = encoded(quarters(80, 100), "JPG");
        QByteArray bitmap = encoded(quarters(80, 100), "BMP");
        QTest::newRow("jpg") << jpeg << QStringLiteral("jpg") << true;
        QTest::newRow("older bitmap row") << bitmap << QStringLiteral("bmp") << true;
        QTest::newRow("bitmap type in capitals") << bitmap << QStringLiteral("BMP") << true;
        // The bytes are a valid JPEG here, so the missing type alone must keep the picture from
        // being shown.
        QTest::newRow("no type") << jpeg << QString() << false;
        QTest::newRow("no data") << QByteArray() << QStringLiteral("jpg") << false;
    }

    void stored_photo_is_read_by_its_type()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, type);
        QFETCH(bool, shown);
        Photo photo = Photo::fromStored(data, type);
        QCOMPARE(!photo.isNull(), shown);
        if (!shown)
            return;
        verifyQuarters(photo.image(), 80, 100);
        // This holds for the bitmap rows too: data read as BMP is handed out again as JPEG.
        QVERIFY(isJpeg(photo.storedData()));
        QCOMPARE(Photo::storedType(), QStringLiteral("jpg"));
    }

    // The file's own data (a camera writes where the photograph was taken) stays out of the
    // archive: the picture is stored re-encoded.
    void chosen_jpeg_file_is_stored_without_its_own_data()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("photo.Jpeg"));
        // A comment segment right after the start marker, as cameras put their data there.
        QByteArray comment("GPS N31.2304 E121.4737");
        // FF FE marks a JPEG comment segment. Its length is two bytes, high byte first, and counts
        // those two bytes as well: 22 characters of text give 24, written as 00 18.
        QByteArray segment("\xFF\xFE");
        segment.append(char((comment.size() + 2) >> 8)).append(char((comment.size() + 2) & 0xFF)).append(comment);
        // Offset 2 is just behind the two-byte start marker.
        QByteArray bytes = encoded(quarters(64, 64), "JPG").insert(2, segment);
        // Proves that the altered file still decodes, so the text can only disappear through
        // re-encoding and not through a refused file.
        QVERIFY(!QImage::fromData(bytes, "JPG").isNull());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the data, which fromFile needs because it opens the file by name.
        out.close();
        bool ok = false;
        Photo chosen = Photo::fromFile(file, &ok);
        QVERIFY(ok);
        QVERIFY(isJpeg(chosen.storedData()));
        QVERIFY(!chosen.storedData().contains("N31.2304"));
        verifyQuarters(Photo::fromStored(chosen.storedData(), Photo::storedType()).image(), 64, 64);
    }

    // A link to an endless device, a pipe or a huge file is refused at once, not read.
    void files_that_are_no_small_regular_picture_are_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to an endless device") << "device";
        QTest::newRow("named pipe nobody writes to") << "pipe";
        QTest::newRow("file over 20 MB") << "huge";
        QTest::newRow("picture of absurd size") << "wide";
    }

    void files_that_are_no_small_regular_picture_are_refused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("photo.jpg"));
        if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe for reading normally blocks until a writer appears, so a plain open
            // would hang the test here.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The file begins with a valid JPEG, so its size is the only ground for refusal. It is
            // 20971521 bytes long, one more than 20 MB.
            QByteArray head = encoded(quarters(64, 64), "JPG");
            out.write(head);
            QVERIFY(out.resize(20 * 1024 * 1024 + 1));
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // This file is small in bytes, so the refusal has to come from the width of 20000
            // pixels.
            out.write(encoded(QImage(20000, 8, QImage::Format_RGB32), "JPG"));
        }
        QElapsedTimer clock;
        clock.start();
        bool ok = true;
        QVERIFY(Photo::fromFile(file, &ok).isNull());
        QVERIFY(!ok);
        // A generous limit that still catches a call which reads for a long time before giving up.
        QVERIFY(clock.elapsed() < 5000);
    }

    void unreadable_or_foreign_files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::newRow("damaged jpg") << QStringLiteral("a.jpg") << QByteArray("not a picture") << false;
        // A PNG gives a null photo although ok is true, so callers cannot take ok as proof that
        // there is a picture.
        QTest::newRow("png name") << QStringLiteral("a.png") << encoded(quarters(8, 8), "PNG") << true;
    }

    void unreadable_or_foreign_files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        bool readable = !ok;
        QVERIFY(Photo::fromFile(out.fileName(), &readable).isNull());
        QCOMPARE(readable, ok);
    }

    void transparent_picture_becomes_white_not_black()
    {
        QImage clear(10, 10, QImage::Format_ARGB32);
        // Transparent pixels have red, green and blue at 0, and JPEG has no alpha channel. Simply
        // dropping the alpha would give black, so the picture has to be laid on white before it is
        // encoded.
        clear.fill(Qt::transparent);
        Photo stored = Photo::fromStored(Photo::fromImage(clear).storedData(), QStringLiteral("jpg"));
        QVERIFY(closeColour(stored.image().pixel(5, 5), qRgb(255, 255, 255)));
    }
};

QTEST_MAIN(PhotoTest)
#include "tst_photo.moc"
