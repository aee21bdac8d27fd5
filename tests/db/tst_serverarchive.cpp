/*
 * Checks an archive kept on a database server against one kept in a file: both have the same
 * tables, columns and row counts, rows uploaded by the external tool come down again unchanged,
 * and the local backup, restore, compact and initialise services refuse a server archive. A source
 * file is built, filled with awkward values and upgraded, then compared table by table through one
 * shared row reader. The tool runs as a separate process, so the test steers it by arguments and
 * key files and judges it by exit code, error output and the files it leaves.
 */
#include "access/PasswordHash.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/ArchiveCopy.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/SchemaUpgrade.h"
#include "db/Statement.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseMaintenance.h"
#include "maintenance/DatabaseRestore.h"
#include "support/JoinedRows.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// What only an archive on a server does: the same tables as the file, the administrator's upload
// and download, and the refusal of the file's own services. Runs on the test server only.
class TestServerArchive : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString filePath(const QString& name) const
    {
        return m_dir.filePath(name);
    }

    // A delivered archive file with two staff, one with a photograph of every byte value.
    std::unique_ptr<Database> sourceArchive(const QString& name)
    {
        // Set before the build, since a later change could not affect password hashes already
        // made.
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        const QString path = filePath(name);
        DeliveredDatabase::build(path, TestProgramFolder::deliveredSettings());
        auto db = Database::open(path, TestProgramFolder::deliveredSettings().databaseKey);
        QByteArray photo;
        // 5000 bytes are 19 full runs of 0 to 255 (4864 bytes) and then 0 to 135. The zero bytes
        // matter: code that took the photograph for a C string would cut it off at the first byte.
        for (int i = 0; i < 5000; ++i)
            photo.append(char(i % 256));
        // Number 0003 goes in before 0002, so the order of insertion differs from the order of the
        // numbers.
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Photo) values ('0003', '李四', ?)"), { photo });
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, sflz) values ('0002', 'O''Brien \\ 100%', 1)"));
        // As the program leaves it: the upload brings the server's copy up to the program's
        // structure, so the file compared with the download must be there too.
        SchemaUpgrade::apply(*db);
        return db;
    }

    // Hands over the columns in the order the dialect lists them, with names in lower case so that
    // both engines are asked alike. Row values are compared by position, so two results can match
    // only if the column orders agree.
    static QList<QVariantList> rows(Database& db, const QString& table)
    {
        QStringList columns = db.dialect().columns(db, table);
        for (QString& column : columns)
            column = column.toLower();
        return tableRows(db, table, columns);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs
        // without the server.
        QVERIFY2(TestServer::enabled(), "runs on the test server only (tst_serverarchive_server)");
    }

    // The delivered archive has the same tables and columns, in the same order, on both engines.
    void bothRenderingsHaveTheSameTables()
    {
        QTemporaryDir folder;
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        DeliveredDatabase::build(folder.filePath(QStringLiteral("a.mdb")), TestProgramFolder::deliveredSettings());
        auto file = Database::open(
            folder.filePath(QStringLiteral("a.mdb")), TestProgramFolder::deliveredSettings().databaseKey);
        // Both as the program opens them: the upgrade steps add what the delivered schema lacks.
        SchemaUpgrade::apply(*file);
        auto server = Database::openServer(TestServer::address(TestServer::deliveredTemplate()));
        const QStringList tables = file->dialect().tables(*file);
        // Only the server keeps the personnel file's page images in a table; a file keeps them beside it.
        QStringList serverTables = server->dialect().tables(*server);
        // Does two jobs: it fails if the server lacks the table, and it takes the name out so that
        // the remaining lists can be compared whole, order included.
        QVERIFY(serverTables.removeOne(QStringLiteral("page_object")));
        QCOMPARE(serverTables, tables);
        for (const QString& table : tables) {
            QStringList fileColumns;
            for (const QString& column : file->dialect().columns(*file, table))
                fileColumns << column.toLower();
            // Only the file's names were lowered. The server's are compared as they come, so they
            // must already be in lower case.
            QCOMPARE(server->dialect().columns(*server, table), fileColumns);
            QCOMPARE(server->scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong(),
                file->scalar(QStringLiteral("select count(*) from %1").arg(table)).toLongLong());
        }
    }

    // The administrator's tool: upload into an empty server database, download into a new file.
    void uploadAndDownloadFromTheCommandLine()
    {
        auto source = sourceArchive(QStringLiteral("upload.mdb"));
        // Closed before the tool starts, because another process is about to open the same file.
        source->close();
        const QString database = TestServer::createDatabase();
        const ServerAddress address = TestServer::address(database);
        // The last three values go in with a single arg call, so a %4 inside one of them would not
        // be taken for a placeholder. The string carries no password.
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(address.host)
                                       .arg(address.port)
                                       .arg(address.database, address.user, address.rootCertificate);
        QFile keyFile(filePath(QStringLiteral("upload.key")));
        QVERIFY(keyFile.open(QIODevice::WriteOnly));
        keyFile.write(TestProgramFolder::deliveredSettings().databaseKey.toUtf8() + '\n');
        // Closing flushes the buffered key to disk, where the tool can read it.
        keyFile.close();
        const QString makedb = qEnvironmentVariable("CHENGCHUAN_MAKEDB");
        QVERIFY2(!makedb.isEmpty(), "run under ctest (CHENGCHUAN_MAKEDB)");

        QProcess upload;
        upload.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--upload"),
                filePath(QStringLiteral("upload.mdb")), QStringLiteral("--key-file"), keyFile.fileName() });
        // False after 60 seconds or if the program could not be started, so the exit code below
        // belongs to a finished run.
        QVERIFY(upload.waitForFinished(60000));
        QVERIFY2(upload.exitCode() == 0, upload.readAllStandardError().constData());

        // A second upload into the same database is refused.
        upload.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--upload"),
                filePath(QStringLiteral("upload.mdb")), QStringLiteral("--key-file"), keyFile.fileName() });
        QVERIFY(upload.waitForFinished(60000));
        // Exactly 1 is expected, so a run that ended with some other error code would not pass as
        // a refusal.
        QCOMPARE(upload.exitCode(), 1);

        // A plain connection is refused before anything is read.
        QProcess plain;
        // The leading space in the added text keeps sslmode apart from the certificate path that
        // ends the connection string.
        plain.start(makedb,
            { QStringLiteral("--server"), connection + QStringLiteral(" sslmode=disable"), QStringLiteral("--download"),
                filePath(QStringLiteral("never.mdb")), QStringLiteral("--key-file"),
                filePath(QStringLiteral("never.key")) });
        QVERIFY(plain.waitForFinished(60000));
        QCOMPARE(plain.exitCode(), 1);
        // The error has to name sslmode. Otherwise a refusal for another reason, such as a bad
        // argument, would pass here too.
        QVERIFY(QString::fromUtf8(plain.readAllStandardError()).contains(QStringLiteral("sslmode")));
        QVERIFY(!QFile::exists(filePath(QStringLiteral("never.mdb"))));

        QProcess download;
        download.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--download"),
                filePath(QStringLiteral("download.mdb")), QStringLiteral("--key-file"),
                filePath(QStringLiteral("download.key")) });
        QVERIFY(download.waitForFinished(60000));
        QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());
        // The mask keeps just the read bits of group and others, and both must be clear.
        QCOMPARE(QFile(filePath(QStringLiteral("download.key"))).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
        QFile downloadKey(filePath(QStringLiteral("download.key")));
        QVERIFY(downloadKey.open(QIODevice::ReadOnly));
        auto original = Database::open(
            filePath(QStringLiteral("upload.mdb")), TestProgramFolder::deliveredSettings().databaseKey);
        // The copy is opened with the key from the tool's own key file, which proves that the two
        // files belong together. readLine keeps the line end, so it is trimmed off.
        auto copy = Database::open(
            filePath(QStringLiteral("download.mdb")), QString::fromUtf8(downloadKey.readLine()).trimmed());
        for (const QString& table : ArchiveCopy::copiedTables(*original, *copy))
            QVERIFY2(rows(*original, table) == rows(*copy, table), qPrintable(table));
        copy.reset();
        TestServer::dropDatabase(database);
    }

    void a_server_archive_is_not_copied_here()
    {
        // Here the program folder's archive is the one on the server, which is why each service
        // below has to refuse it.
        TestProgramFolder folder;
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("P20260101.mdb"));
        try {
            DatabaseBackup::writeTo(folder.db(), file);
            // QFAIL records the failure and returns from the test; it is not a DbError that the
            // catch below could take for the expected refusal.
            QFAIL("a server archive was backed up as a file");
        } catch (const DbError& error) {
            QCOMPARE(error.message(),
                QStringLiteral("档案保存在数据库服务器上，不能在本机备份，请由系统管理员在服务器上进行。"));
        }
        // The refused backup must not leave even a partial file. Hidden entries are included so
        // that a temporary file with a leading dot would be noticed.
        QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        try {
            // The backup to this path was refused, so the file does not exist. Comparing the full
            // message shows that the restore was refused for the kind of archive and not for a
            // missing file.
            DatabaseRestore::replaceLive(folder.context(), file);
            QFAIL("a file was restored over a server archive");
        } catch (const DbError& error) {
            QCOMPARE(error.message(),
                QStringLiteral("档案保存在数据库服务器上，不能在本机恢复数据，请由系统管理员在服务器上进行。"));
        }
        try {
            DatabaseMaintenance::compact(folder.db());
            QFAIL("a server archive was compacted as a file");
        } catch (const DbError& error) {
            QCOMPARE(error.message(),
                QStringLiteral("档案保存在数据库服务器上，不能在本机压缩和修复，请由系统管理员在服务器上进行。"));
        }
        // A marker row: if initialising cleared the data in spite of the refusal, the count below
        // would be 0 instead of 1.
        folder.db().execute(QStringLiteral("insert into daily (DailyTitle) values ('留下')"));
        // Unlike the three services above, this one is expected to report its refusal through the
        // return value. The result is tested before its message is read.
        auto failure = DatabaseMaintenance::initialise(
            folder.db(), target.path(), {}, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        QVERIFY(failure);
        // Only the start is compared, which leaves room for a reason after it.
        QVERIFY(failure->message.startsWith(QStringLiteral("无法在初始化前保存现有数据的副本，数据初始化没有进行！")));
        QCOMPARE(folder.db().scalar(QStringLiteral("select count(*) from daily")).toInt(), 1);
        QVERIFY(folder.db().scalar(QStringLiteral("select count(*) from operator")).toInt() > 0);
    }
};

// Uses QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestServerArchive)
#include "tst_serverarchive.moc"
