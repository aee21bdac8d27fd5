/*
 * Checks that a checkpoint, which holds the number of history entries and a root value over them,
 * later shows whether the history was merely appended to or was changed or cut. The cases register
 * people, make a checkpoint, then append through the program or alter entries through a connection
 * past it, and compare the live history with the checkpoint. That order matters, because a
 * checkpoint made after the alteration would vouch for the altered entries. The same checkpoint is
 * tried as made, as typed from the printed sheet, as the text of its code and beside a backup
 * file.
 */
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "history/ChangeCheckpoint.h"
#include "history/ChangeHistory.h"
#include "history/ChangeProof.h"
#include "history/ChangeTree.h"
#include "history/CheckpointSheet.h"
#include "history/ui/TfrmHistoryProof.h"
#include "maintenance/ExitBackup.h"
#include "records/RecordStore.h"
#include "report/ReportEngine.h"
#include "settings/AppContext.h"
#include "support/ScriptedMessages.h"
#include "support/TestProgramFolder.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

using Outcome = ChangeProofResult::Outcome;

// Numbers are padded to four digits: from 10 with count 2 gives 0010 and 0011. The cases rely on
// one history entry per person, so two more people must read as two appended entries.
void registerPeople(Database& db, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        PersonnelRecord record;
        record.setValue(QStringLiteral("BID"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
        record.setValue(QStringLiteral("Name"), QStringLiteral("员工%1").arg(i));
        RecordStore::insert(db, record);
    }
}

// A connection past the program: no capture on the file; on a server, one allowed to switch
// the history's guard off.
std::unique_ptr<Database> outsideConnection(Database& db)
{
    if (db.isLocalFile())
        return Database::open(db.path(), TestProgramFolder::deliveredSettings().databaseKey);
    // The role set below belongs to this session alone. PostgreSQL then skips ordinary triggers
    // here, while the program's own connection keeps them.
    std::unique_ptr<Database> outside = Database::openServer(db.server());
    outside->execute(QStringLiteral("set session_replication_role = replica"));
    return outside;
}

// Rewrites entry `id` and makes every hash from it on again, as someone who knows how the
// chain is sealed would: the chain check finds nothing.
void rewriteAndReseal(Database& db, qint64 id)
{
    std::unique_ptr<Database> outside = outsideConnection(db);
    outside->execute(QStringLiteral("update change_history set label='李鬼' where id=?"), { id });
    // The entry before `id` must exist, since its hash is the link the first remade seal starts
    // from. For id 2 that is the hash of entry 1.
    QString previous
        = outside->scalar(QStringLiteral("select hash from change_history where id=?"), { id - 1 }).toString();
    // The rows are copied out and the statement is closed by its block before the updates start on
    // the same connection.
    QList<QVariantList> rows;
    {
        Statement read = outside->prepare(QStringLiteral("select %1 from change_history where id>=? order by id")
                                              .arg(ChangeCapture::sealedColumns()));
        read.bind(1, id);
        while (read.next()) {
            QVariantList row;
            // Null is kept apart from empty text because the two are sealed differently below.
            for (int column = 0; column < read.columnCount(); ++column)
                row << (read.isNull(column) ? QVariant() : QVariant(read.text(column)));
            rows << row;
        }
    }
    for (const QVariantList& row : rows) {
        // The seal covers the previous hash first, then the columns in the order sealedColumns()
        // names them. The first of these has to be the id, as row[0] picks the row to update.
        QStringList parts { previous };
        for (int column = 0; column < row.size(); ++column) {
            const bool last = column == row.size() - 1;
            // A null in the last column is left out altogether, while a null elsewhere stands in
            // as the character 0x1b. So (a, null, b) seals as previous, a, 0x1b, b, and (a, b,
            // null) as previous, a, b.
            if (last && row[column].isNull())
                break;
            parts << (row[column].isNull() ? QString(QChar(0x1b)) : row[column].toString());
        }
        const QString hash = ChangeCapture::seal(parts);
        outside->execute(
            QStringLiteral("update change_history set prev=?, hash=? where id=?"), { previous, hash, row[0] });
        // Each new hash becomes the prev of the next row, so a change to entry 2 runs on through
        // to the newest entry.
        previous = hash;
    }
}

void tamper(Database& db, const QString& sql)
{
    // The connection is a temporary and closes at the end of this statement, before the caller
    // goes on to check the history.
    outsideConnection(db)->execute(sql);
}

// Carries over just the count, the root and the time; anything else keeps its default, so no
// signature comes along. The root passes through its printed text and back, which tests rootText()
// and parseRoot() as a pair.
ChangeCheckpoint typed(const ChangeCheckpoint& checkpoint)
{
    ChangeCheckpoint fromSheet;
    fromSheet.entries = checkpoint.entries;
    fromSheet.root = *ChangeCheckpoint::parseRoot(checkpoint.rootText());
    fromSheet.at = checkpoint.at;
    return fromSheet;
}

} // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data supplies the rows for its
// namesake. Every case makes its own program folder, so no archive state passes between them.
class TestChangeCheckpoints : public QObject {
    Q_OBJECT

private slots:
    void an_appended_history_holds_against_its_checkpoint()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 3);
        const ChangeCheckpoint checkpoint = ChangeCheckpoints::make(db);
        QCOMPARE(checkpoint.entries, ChangeHistory::count(db));
        QVERIFY(checkpoint.signatureHolds());
        registerPeople(db, 10, 2);

        for (const ChangeCheckpoint& against :
            { checkpoint, typed(checkpoint), *ChangeCheckpoint::fromCode(checkpoint.code()) }) {
            const ChangeProofResult result = ChangeProof::against(db, against);
            QVERIFY2(result.holds(), qPrintable(result.message()));
            QVERIFY(result.message().contains(QStringLiteral("此后只追加了 2 条新记录")));
        }
        // No value means the checkpoints kept in the archive itself found nothing to report.
        QVERIFY(!ChangeProof::againstOwn(db));
        // Nothing new: the newest checkpoint serves again.
        QCOMPARE(ChangeCheckpoints::make(db).entries, checkpoint.entries + 2);
        QCOMPARE(ChangeCheckpoints::make(db).at, ChangeCheckpoints::newest(db)->at);
        // The calls of make() above leave two checkpoints: the first one, and one for the two
        // people added later. The last call met no new entry and added none.
        QCOMPARE(ChangeCheckpoints::all(db).size(), 2);
    }

    void a_rewrite_or_a_cut_is_found_data()
    {
        QTest::addColumn<QString>("change"); // "reseal" or SQL run past the program
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("position"); // where a backup shows it
        QTest::addColumn<bool>("chainBreaks");

        QTest::newRow("an entry changed")
            << "update change_history set label='李鬼' where id=2" << int(Outcome::Changed) << qint64(2) << true;
        QTest::newRow("an entry removed")
            << "delete from change_history where id=2" << int(Outcome::Changed) << qint64(2) << true;
        // Entries 1 to 3 still link to one another, so the chain check finds no break. The
        // checkpoint alone tells that a fourth entry existed.
        QTest::newRow("the newest entries cut")
            << "delete from change_history where id>3" << int(Outcome::Cut) << qint64(4) << false;
        // With every hash remade the chain agrees with itself again, and what gives the change
        // away is the root in the checkpoint.
        QTest::newRow("an entry changed and every hash after it made anew")
            << "reseal" << int(Outcome::Changed) << qint64(2) << false;
    }

    void a_rewrite_or_a_cut_is_found()
    {
        QFETCH(QString, change);
        QFETCH(int, outcome);
        QFETCH(qint64, position);
        QFETCH(bool, chainBreaks);
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 6);
        QString backupFile;
        ChangeCheckpoint checkpoint;
        if (db.isLocalFile()) {
            // The backup the program writes when it ends carries the checkpoint.
            db.execute(QStringLiteral("update baseset set IsExit=1"));
            const ExitBackupResult backup = ExitBackup::run(db, folder.context().folder(), QDate(2026, 3, 9));
            QVERIFY2(backup.error.isEmpty(), qPrintable(backup.error));
            backupFile = backup.file;
            checkpoint = *ChangeCheckpoints::newest(db);
        } else {
            checkpoint = ChangeCheckpoints::make(db);
        }
        // Taken before the alteration below, the checkpoint must cover all entries written so far,
        // including any made on the way to the backup.
        QCOMPARE(checkpoint.entries, ChangeHistory::count(db));

        if (change == QLatin1String("reseal"))
            rewriteAndReseal(db, 2);
        else
            tamper(db, change);

        QCOMPARE(ChangeHistory::check(db).has_value(), chainBreaks);
        const ChangeProofResult fromSheet = ChangeProof::against(db, typed(checkpoint));
        QCOMPARE(int(fromSheet.outcome), outcome);
        // The place is compared here for the rows that delete entries. For an altered label it is
        // compared further down against the backup, which holds the entries themselves and not
        // just one root.
        if (outcome == int(Outcome::Cut) || change.startsWith(QLatin1String("delete")))
            QCOMPARE(fromSheet.position, position);
        std::optional<ChangeProofResult> own = ChangeProof::againstOwn(db);
        QVERIFY(own);
        QCOMPARE(int(own->outcome), outcome);
        // Stays empty on a server, where no backup was written above, and this comparison is then
        // skipped.
        if (!backupFile.isEmpty()) {
            std::unique_ptr<Database> backup = Database::openReadOnly(backupFile, db.key());
            const ChangeProofResult fromBackup = ChangeProof::againstBackup(db, *backup);
            QCOMPARE(int(fromBackup.outcome), outcome);
            QCOMPARE(fromBackup.position, position);
            QVERIFY(fromBackup.message().contains(QStringLiteral("第 %1 条").arg(position)));
        }
    }

    void a_change_found_against_a_sheet_is_placed_after_what_an_earlier_checkpoint_vouches_for()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 2);
        const qint64 early = ChangeCheckpoints::make(db).entries;
        registerPeople(db, 10, 3);
        const ChangeCheckpoint sheet = typed(ChangeCheckpoints::make(db));
        // With two entries under the early checkpoint and five under the sheet, this rewrites
        // entry 4. The earlier checkpoint still holds for 1 and 2, so the message must name
        // entries 3 to 5.
        rewriteAndReseal(db, early + 2);

        const ChangeProofResult result = ChangeProof::against(db, sheet);
        QCOMPARE(int(result.outcome), int(Outcome::Changed));
        QCOMPARE(result.intactUpTo, early);
        QVERIFY2(
            result.message().contains(QStringLiteral("改动在第 %1 条至第 %2 条之间").arg(early + 1).arg(sheet.entries)),
            qPrintable(result.message()));
    }

    void a_checkpoint_not_signed_by_the_archive_is_refused()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 2);
        ChangeCheckpoint checkpoint = ChangeCheckpoints::make(db);
        ChangeCheckpoint altered = checkpoint;
        altered.entries = 1;
        // The root is the true one for a single entry, so count and root agree with the history.
        // What no longer fits is the signature, and the outcome has to say so.
        altered.root = ChangeTree::root(db, 1);
        QCOMPARE(int(ChangeProof::against(db, altered).outcome), int(Outcome::ForeignSignature));
        // Text that cannot be read gives an empty optional and no half-filled checkpoint.
        // Elsewhere these results are dereferenced unchecked because the text comes from a
        // checkpoint just made.
        QVERIFY(!ChangeCheckpoint::parseRoot(QStringLiteral("12AB")));
        QVERIFY(!ChangeCheckpoint::fromCode(QStringLiteral("CCBG1;x;00;;;")));
    }

    void the_sheet_prints_the_count_the_root_and_its_code()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 2);
        const ChangeCheckpoint checkpoint = ChangeCheckpoints::make(db);
        QVERIFY(!CheckpointSheet::qrCode(checkpoint.code()).isNull());
        ReportEngine engine = CheckpointSheet::engine(QStringLiteral("澄川机械厂"), checkpoint);
        QCOMPARE(engine.pageCount(), 1);
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("sheet.pdf"));
        engine.writePdf(pdf);
        const QFileDevice::Permissions others
            = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // No group or other bit may be set on the written file. The next line asks for the owner's
        // read bit, so a file without any permissions would not pass.
        QCOMPARE(QFile::permissions(pdf) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(pdf) & QFileDevice::ReadOwner);
        QProcess text;
        // Needs the pdftotext command on the path; "-" sends the text to standard output. If the
        // tool cannot start, waitForFinished() returns false and the case fails there.
        text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("记录条数：2 条")), qPrintable(printed));
        // The first 14 characters are enough to recognise the root, whatever way the sheet sets
        // the rest.
        QVERIFY(printed.contains(checkpoint.rootText().left(14)));
        QVERIFY(printed.contains(QStringLiteral("单位名称：澄川机械厂")));
    }

    void the_window_checks_what_a_clerk_types_from_the_sheet()
    {
        TestProgramFolder folder;
        Database& db = folder.db();
        registerPeople(db, 1, 3);
        const ChangeCheckpoint checkpoint = ChangeCheckpoints::make(db);
        registerPeople(db, 10, 1);
        ScriptedMessages messages;
        TfrmHistoryProof window;
        // The fields are found by object name, so renaming one in the form makes findChild()
        // return null here.
        auto* count = window.findChild<QLineEdit*>(QStringLiteral("CountEdt"));
        auto* root = window.findChild<QLineEdit*>(QStringLiteral("RootEdt"));
        auto* check = window.findChild<QPushButton*>(QStringLiteral("CheckSheetBtn"));
        count->setText(QString::number(checkpoint.entries));
        // Lower case must be accepted, although the window's own message speaks of the letters A
        // to F.
        root->setText(checkpoint.rootText().toLower());
        check->click();
        QVERIFY2(
            messages.lastText().contains(QStringLiteral("此后只追加了 1 条新记录")), qPrintable(messages.lastText()));

        // Swaps the first digit for a different valid one: 0 becomes 1, anything else becomes 0.
        // The text keeps its length and form, so the window must report a changed history and not
        // a typing mistake.
        root->setText(checkpoint.rootText().replace(0, 1, checkpoint.rootText().startsWith('0') ? "1" : "0"));
        check->click();
        QVERIFY(messages.lastText().startsWith(QStringLiteral("变更记录已被改动")));

        root->setText(QStringLiteral("12AB"));
        check->click();
        QCOMPARE(messages.lastText(), QStringLiteral("校验值应为64位数字和字母A～F，请逐位核对！"));

        // A scanner reading the QR code types the whole checkpoint into the field.
        count->clear();
        // The count field was just emptied, so the number of entries can come from the code alone.
        root->setText(checkpoint.code());
        check->click();
        QVERIFY(messages.lastText().contains(QStringLiteral("此后只追加了 1 条新记录")));
    }
};

// This main function creates a QApplication, which the window in the last case needs.
QTEST_MAIN(TestChangeCheckpoints)
#include "tst_changecheckpoints.moc"
