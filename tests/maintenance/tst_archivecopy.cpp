#include "access/PasswordHash.h"
#include "db/Database.h"
#include "db/DeliveredDatabase.h"
#include "db/Dialect.h"
#include "db/Statement.h"
#include "maintenance/ArchiveCopy.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A whole archive copied onto the test process's engine and back into a new file arrives the
// same in every row; a target that already holds rows is refused and left as it was.
class TestArchiveCopy : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString filePath(const QString& name) const
    {
        return m_dir.filePath(name);
    }

    // A delivered archive with a few staff, one with a photograph of every byte value, and rows
    // in linked tables.
    std::unique_ptr<Database> sourceArchive(const QString& name)
    {
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        const QString path = filePath(name);
        DeliveredDatabase::build(path, TestProgramFolder::deliveredSettings());
        auto db = Database::open(path, TestProgramFolder::deliveredSettings().databaseKey);
        QByteArray photo;
        for (int i = 0; i < 5000; ++i)
            photo.append(char(i % 256));
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, gl, Photo) values (?, ?, ?, ?, ?)"),
            { QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("男"), 12, photo });
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, sflz) values (?, ?, ?, ?, 1)"),
            { QStringLiteral("0002"), QStringLiteral("O'Brien \\ 100%"), QStringLiteral("女"),
                QStringLiteral("办公室") });
        db->execute(QStringLiteral("delete from baseinfo where BID='0001'"));
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Photo) values ('0003', '李四', ?)"), { photo });
        db->execute(
            QStringLiteral("insert into dfgl (BID, JF_Money, JF_StartDate) values ('0003', 123456, '2024-01-31')"));
        return db;
    }

    static QList<QVariantList> rows(Database& db, const QString& table)
    {
        QStringList columns = db.dialect().columns(db, table);
        for (QString& column : columns)
            column = column.toLower();
        Statement read = db.prepare(QStringLiteral("select %1 from %2 order by 1").arg(columns.join(u','), table));
        QList<QVariantList> all;
        while (read.next()) {
            QVariantList row;
            for (int i = 0; i < read.columnCount(); ++i)
                row << read.value(i);
            all << row;
        }
        return all;
    }

private slots:
    void roundTripKeepsEveryRow()
    {
        auto source = sourceArchive(QStringLiteral("source.mdb"));
        ScratchDatabase middle;
        DeliveredDatabase::createTables(middle.db());
        ArchiveCopy::copy(*source, middle.db());

        auto back = Database::open(filePath(QStringLiteral("back.mdb")), QStringLiteral("another key"), true);
        DeliveredDatabase::createTables(*back);
        ArchiveCopy::copy(middle.db(), *back);

        const QStringList tables = ArchiveCopy::copiedTables(*source, *back);
        QVERIFY(tables.contains(QStringLiteral("baseinfo")));
        QVERIFY(tables.contains(QStringLiteral("operator")));
        for (const QString& table : tables)
            QVERIFY2(rows(*source, table) == rows(*back, table), qPrintable(table));

        // Ids go on after the largest copied one, and the tally counts the current staff.
        middle.db().execute(QStringLiteral("insert into baseinfo (BID, Name) values ('0004', '王五')"));
        QCOMPARE(middle.db().lastInsertId(), 4);
        QCOMPARE(middle.db().scalar(QStringLiteral("select current from staff_tally")).toInt(), 2);
    }

    void targetWithRowsIsRefused()
    {
        auto source = sourceArchive(QStringLiteral("refused.mdb"));
        ScratchDatabase target;
        DeliveredDatabase::createTables(target.db());
        target.db().execute(QStringLiteral("insert into baseinfo (BID, Name) values ('9', '已有')"));
        try {
            ArchiveCopy::copy(*source, target.db());
            QFAIL("a copy into an archive with rows was made");
        } catch (const std::runtime_error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("只能复制到空的数据库中")));
        }
        QCOMPARE(target.db().scalar(QStringLiteral("select count(*) from baseinfo")).toInt(), 1);
        QCOMPARE(target.db().scalar(QStringLiteral("select count(*) from operator")).toInt(), 0);
    }

    // The administrator's tool: upload into an empty server database, download into a new file.
    void uploadAndDownloadFromTheCommandLine()
    {
        if (!TestServer::enabled())
            QSKIP("uploads to the server: runs in the server pass of this test");
        auto source = sourceArchive(QStringLiteral("upload.mdb"));
        source->close();
        const QString database = TestServer::createDatabase();
        const ServerAddress address = TestServer::address(database);
        const QString connection = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslrootcert=%5")
                                       .arg(address.host)
                                       .arg(address.port)
                                       .arg(address.database, address.user, address.rootCertificate);
        QFile keyFile(filePath(QStringLiteral("upload.key")));
        QVERIFY(keyFile.open(QIODevice::WriteOnly));
        keyFile.write(TestProgramFolder::deliveredSettings().databaseKey.toUtf8() + '\n');
        keyFile.close();
        const QString makedb = qEnvironmentVariable("CHENGCHUAN_MAKEDB");
        QVERIFY2(!makedb.isEmpty(), "run under ctest (CHENGCHUAN_MAKEDB)");

        QProcess upload;
        upload.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--upload"),
                filePath(QStringLiteral("upload.mdb")), QStringLiteral("--key-file"), keyFile.fileName() });
        QVERIFY(upload.waitForFinished(60000));
        QVERIFY2(upload.exitCode() == 0, upload.readAllStandardError().constData());

        // A second upload into the same database is refused.
        upload.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--upload"),
                filePath(QStringLiteral("upload.mdb")), QStringLiteral("--key-file"), keyFile.fileName() });
        QVERIFY(upload.waitForFinished(60000));
        QCOMPARE(upload.exitCode(), 1);

        // A plain connection is refused before anything is read.
        QProcess plain;
        plain.start(makedb,
            { QStringLiteral("--server"), connection + QStringLiteral(" sslmode=disable"), QStringLiteral("--download"),
                filePath(QStringLiteral("never.mdb")), QStringLiteral("--key-file"),
                filePath(QStringLiteral("never.key")) });
        QVERIFY(plain.waitForFinished(60000));
        QCOMPARE(plain.exitCode(), 1);
        QVERIFY(QString::fromUtf8(plain.readAllStandardError()).contains(QStringLiteral("sslmode")));
        QVERIFY(!QFile::exists(filePath(QStringLiteral("never.mdb"))));

        QProcess download;
        download.start(makedb,
            { QStringLiteral("--server"), connection, QStringLiteral("--download"),
                filePath(QStringLiteral("download.mdb")), QStringLiteral("--key-file"),
                filePath(QStringLiteral("download.key")) });
        QVERIFY(download.waitForFinished(60000));
        QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());
        QCOMPARE(QFile(filePath(QStringLiteral("download.key"))).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
        QFile downloadKey(filePath(QStringLiteral("download.key")));
        QVERIFY(downloadKey.open(QIODevice::ReadOnly));
        auto original = Database::open(
            filePath(QStringLiteral("upload.mdb")), TestProgramFolder::deliveredSettings().databaseKey);
        auto copy = Database::open(
            filePath(QStringLiteral("download.mdb")), QString::fromUtf8(downloadKey.readLine()).trimmed());
        for (const QString& table : ArchiveCopy::copiedTables(*original, *copy))
            QVERIFY2(rows(*original, table) == rows(*copy, table), qPrintable(table));
        copy.reset();
        TestServer::dropDatabase(database);
    }
};

QTEST_GUILESS_MAIN(TestArchiveCopy)
#include "tst_archivecopy.moc"
