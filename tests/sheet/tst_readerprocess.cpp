#include "sheet/ReaderProcess.h"
#include "sheet/SheetReadError.h"
#include "sheet/XlsReader.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray runReader(const QString& program, const QString& file)
{
    ReaderProcess reader(program, file);
    QByteArray all;
    char buffer[256];
    while (qint64 got = reader.read(buffer, sizeof buffer))
        all.append(buffer, got);
    return all;
}

} // namespace

class ReaderProcessTest : public QObject {
    Q_OBJECT

private slots:
    // The parser's process must hold nothing of the program: not the archive's descriptor (here
    // a file opened read-write and kept across exec, as a careless library would), not the
    // environment, and the chosen file only for reading.
    void the_reader_gets_only_its_pipe_and_the_file_read_only_and_no_environment()
    {
        QTemporaryDir folder;
        QString archive = folder.filePath(QStringLiteral("persondata.mdb"));
        int held = ::open(QFile::encodeName(archive).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(held > 2);
        qputenv("CHENGCHUAN_SECRET_FOR_TEST", "key");
        QString chosen = folder.filePath(QStringLiteral("chosen.xls"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();

        QByteArray report = runReader(QStringLiteral(READER_PROBE), chosen);
        ::close(held);
        QCOMPARE(report, QByteArray("env=0 fds=0,1 in=r"));
    }

    // A name that is not a regular file (a FIFO would block the reader for ever) is refused
    // before any reader starts.
    void a_fifo_named_like_a_spreadsheet_is_refused_at_once()
    {
        QTemporaryDir folder;
        QString fifo = folder.filePath(QStringLiteral("pipe.xls"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(SheetReadError, ReaderProcess(QStringLiteral(READER_PROBE), fifo));
    }

    // The reader program is found beside the executable that reads, as in the program folder.
    void the_reader_program_is_found_beside_the_executable()
    {
        QString program = XlsReader::readerProgram();
        QVERIFY(!program.isEmpty());
        QCOMPARE(QFileInfo(program).fileName(), QStringLiteral("xlsreader"));
    }
};

QTEST_MAIN(ReaderProcessTest)
#include "tst_readerprocess.moc"
