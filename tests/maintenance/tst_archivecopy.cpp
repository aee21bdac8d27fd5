/*
 * Sends an archive file through ArchiveCopy into a ScratchDatabase and on into a second file, then
 * compares source and result table by table. sourceArchive() builds the source with rows that are
 * awkward to copy, and rows() reads a table in a form that two databases can be compared by. A
 * target needs its tables from DeliveredDatabase::createTables before the copy, and they must hold
 * no rows.
 */
#include "access/PasswordHash.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/ArchiveCopy.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/Statement.h"
#include "support/JoinedRows.h"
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

    // m_dir is shared by the tests of the class, so each archive needs a name of its own.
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
        // 5000 bytes run through all 256 values 19 times and 136 bytes further, so zero bytes and
        // quotes occur in the middle; a copy that handled the photograph as text would cut or
        // change it.
        for (int i = 0; i < 5000; ++i)
            photo.append(char(i % 256));
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, gl, Photo) values (?, ?, ?, ?, ?)"),
            { QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("男"), 12, photo });
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Sex, Department, sflz) values (?, ?, ?, ?, 1)"),
            { QStringLiteral("0002"), QStringLiteral("O'Brien \\ 100%"), QStringLiteral("女"),
                QStringLiteral("办公室") });
        // Deleting the first person leaves a gap: the remaining ids are 2 and 3, and a copy that
        // numbered the rows afresh would show up in the comparison.
        db->execute(QStringLiteral("delete from baseinfo where BID='0001'"));
        db->execute(QStringLiteral("insert into baseinfo (BID, Name, Photo) values ('0003', '李四', ?)"), { photo });
        db->execute(
            QStringLiteral("insert into dfgl (BID, JF_Money, JF_StartDate) values ('0003', 123456, '2024-01-31')"));
        return db;
    }

    // The column names are put in lower case because engines may report the same name in different
    // case.
    static QList<QVariantList> rows(Database& db, const QString& table)
    {
        QStringList columns = db.dialect().columns(db, table);
        for (QString& column : columns)
            column = column.toLower();
        return tableRows(db, table, columns);
    }

private slots:
    void roundTripKeepsEveryRow()
    {
        auto source = sourceArchive(QStringLiteral("source.mdb"));
        ScratchDatabase middle;
        DeliveredDatabase::createTables(middle.db());
        ArchiveCopy::copy(*source, middle.db());

        // The new file has a different key from the source, so it is the rows that must agree, not
        // the bytes.
        auto back = Database::open(filePath(QStringLiteral("back.mdb")), QStringLiteral("another key"), true);
        DeliveredDatabase::createTables(*back);
        ArchiveCopy::copy(middle.db(), *back);

        const QStringList tables = ArchiveCopy::copiedTables(*source, *back);
        // Without these two checks an empty list of tables would pass the loop below with nothing
        // compared.
        QVERIFY(tables.contains(QStringLiteral("baseinfo")));
        QVERIFY(tables.contains(QStringLiteral("operator")));
        for (const QString& table : tables)
            QVERIFY2(rows(*source, table) == rows(*back, table), qPrintable(table));

        // Ids go on after the largest copied one, and the tally counts the current staff.
        middle.db().execute(QStringLiteral("insert into baseinfo (BID, Name) values ('0004', '王五')"));
        QCOMPARE(middle.db().lastInsertId(), 4);
        // Three people are in the table now, but 0002 was entered with sflz 1 and does not count,
        // which leaves 0003 and 0004.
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
        // The operator table is still empty too, so the refusal came before any table was filled.
        QCOMPARE(target.db().scalar(QStringLiteral("select count(*) from operator")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestArchiveCopy)
#include "tst_archivecopy.moc"
