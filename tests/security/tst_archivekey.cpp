#include "access/PasswordHash.h"
#include "app/ArchiveOpening.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowVersions.h"
#include "maintenance/ArchiveRekey.h"
#include "maintenance/DatabaseBackup.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/ExitBackup.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/InstalledLayout.h"
#include "support/TestProgramFolder.h"
#include "support/TestServer.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>

// Every archive has a key of its own: new archives, archives moved off the key earlier versions
// delivered with the program, backups restored into another program folder; and the key shows
// up nowhere but where it is kept.
namespace {

// The key every earlier version delivered in its settings file, and so every old archive's.
const QString kDeliveredKey = QStringLiteral("pzqk_462");
const char* const kChildVariable = "ARCHIVEKEY_CHILD";
const char* const kFolderVariable = "ARCHIVEKEY_FOLDER";

QString repo(const QString& relative)
{
    return QDir(QStringLiteral(REPO_DIR)).filePath(relative);
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table, in a fixed order: equal digests, equal archives.
QByteArray rowSet(Database& db)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QStringList tables;
    Statement names = db.prepare(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    while (names.next())
        tables << names.text(0);
    // Opening and restoring add to the change history by design (a new segment, an upgrade's
    // table); what it records is pinned by its own tests.
    tables.removeAll(QStringLiteral("change_history"));
    tables.removeAll(QStringLiteral("change_checkpoint"));
    tables.removeAll(QStringLiteral("change_signing"));
    // The structure's own bookkeeping, which an upgrade at the first open adds: its version,
    // and the rows' version numbers (0 for every row it finds).
    tables.removeAll(QStringLiteral("schema_version"));
    for (const QString& table : tables) {
        // The names come from the file's own schema.
        Statement rows = db.prepare(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        digest.addData(table.toUtf8());
        while (rows.next()) {
            for (int column = 0; column < rows.columnCount(); ++column) {
                if (!RowVersions::isVersionColumn(rows.columnName(column)))
                    digest.addData(rows.value(column).toString().toUtf8() + '\x1f');
            }
        }
    }
    return digest.result();
}

QByteArray rowSetOf(const QString& file, const QString& key)
{
    auto db = Database::openReadOnly(file, key);
    return rowSet(*db);
}

void addRows(Database& db, const QString& tag)
{
    for (int i = 0; i < 20; ++i)
        db.execute(QStringLiteral("insert into address (Name, Memo) values (?, ?)"),
            { QStringLiteral("%1-%2").arg(tag).arg(i), tag.repeated(50) });
    db.execute(QStringLiteral("insert into daily (DailyType, DailyTitle) values ('marker', ?)"), { tag });
}

QString marker(Database& db)
{
    return db.scalar(QStringLiteral("select DailyTitle from daily where DailyType='marker'")).toString();
}

// A program folder as earlier versions left it: the settings file with the delivered key and
// the archive encrypted with it.
void makeOldFolder(const QString& path)
{
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    ProgramFolder folder(path);
    QDir().mkpath(folder.defaultBackupFolder());
    QFile ini(folder.settingsFile());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("; Delivered settings of the personnel archive. Keep this file beside the program.\n"
              "[database]\n; Key of the encrypted database file persondata.mdb.\nkey=pzqk_462\n\n"
              "[access]\ninitial_password=123\n\n[organisation]\ntitle=旧单位\n\n"
              "[tools]\ncalculator=gnome-calculator\n");
    ini.close();
    AppSettings settings = AppSettings::load(folder.settingsFile());
    QCOMPARE(settings.databaseKey, kDeliveredKey);
    DeliveredDatabase::build(folder.databaseFile(), settings);
    auto db = Database::open(folder.databaseFile(), kDeliveredKey);
    addRows(*db, QStringLiteral("old archive"));
}

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun makedb(
    const QString& settings, const QString& target, const QStringList& extra = {}, const QByteArray& input = {})
{
    ToolRun run;
    QString tool = qEnvironmentVariable("CHENGCHUAN_MAKEDB");
    if (tool.isEmpty()) {
        run.output = "run under ctest (CHENGCHUAN_MAKEDB)";
        return run;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, QStringList { settings, target } + extra);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = process.readAll();
    return run;
}

// The forms a key could take in a file: its text, and the 32 bytes its digits stand for.
QList<QByteArray> keyForms(const QString& key)
{
    QList<QByteArray> forms { key.toUtf8(), key.toUpper().toUtf8() };
    if (key.size() == 64)
        forms << QByteArray::fromHex(key.toLatin1());
    return forms;
}

// Files under the folder (the settings file aside, when it is where the key is kept) holding
// any of the keys.
QStringList filesHolding(const QString& folder, const QStringList& keys, const QString& except = {})
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString file = it.next();
        if (file == except)
            continue;
        QByteArray bytes = contents(file);
        for (const QString& key : keys) {
            for (const QByteArray& form : keyForms(key)) {
                if (bytes.contains(form))
                    found << file;
            }
        }
    }
    return found;
}

// ---- children: runs whose every output is searched for the key ----

// A day of an old program folder: the first open moves the archive to its own key, the
// administrator backs up, changes the key, and the program ends with its exit backup.
int childRun(const ProgramFolder& folder)
{
    auto context = openArchive(folder);
    AppContext::setInstance(context.get());
    std::printf(
        "opened, rows %lld\n", context->db().scalar(QStringLiteral("select count(*) from address")).toLongLong());
    DatabaseBackup::writeTo(
        context->db(), QDir(folder.defaultBackupFolder()).filePath(QStringLiteral("P20261201.mdb")));
    context->replaceDatabase(nullptr);
    ArchiveKeyStore store(folder.settingsFile());
    ArchiveRekey::change(folder, store, ArchiveKey::generate());
    context->replaceDatabase(ArchiveRekey::open(folder));
    context->db().execute(QStringLiteral("update baseset set IsExit=1"));
    ExitBackupResult exit = ExitBackup::run(context->db(), folder, QDate(2026, 12, 14));
    std::printf("exit backup %s %s\n", qPrintable(exit.file), qPrintable(exit.error));
    AppContext::setInstance(nullptr);
    return exit.error.isEmpty() ? 0 : 1;
}

// Inside a session bus with an unlocked keyring: new archives keep their key there.
int childKeyring(const ProgramFolder& folder)
{
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), folder.settingsFile());
    QDir().mkpath(folder.defaultBackupFolder());
    ArchiveKeyStore store(folder.settingsFile());
    AppSettings settings = AppSettings::load(folder.settingsFile());
    settings.databaseKey = ArchiveKey::generate();
    store.write(ArchiveKeys { settings.databaseKey, {}, {} });
    if (store.place() != KeyPlace::Keyring) {
        std::printf("the key went to the settings file\n");
        return 1;
    }
    DeliveredDatabase::build(folder.databaseFile(), settings);
    auto context = openArchive(folder);
    addRows(context->db(), QStringLiteral("in keyring"));
    context->replaceDatabase(nullptr);
    ArchiveRekey::change(folder, store, ArchiveKey::generate());
    ArchiveKeys keys = store.read();
    if (keys.current == settings.databaseKey || keys.former != QStringList { settings.databaseKey }
        || !keys.pending.isEmpty()) {
        std::printf("the keyring does not hold the changed keys\n");
        return 1;
    }
    context->replaceDatabase(ArchiveRekey::open(folder));
    if (marker(context->db()) != QLatin1String("in keyring"))
        return 1;
    std::printf("keyring ok\n");
    return 0;
}

int childMain(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ProgramFolder folder(qEnvironmentVariable(kFolderVariable));
    try {
        if (qEnvironmentVariable(kChildVariable) == QLatin1String("keyring"))
            return childKeyring(folder);
        return childRun(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}

ToolRun runChild(const QString& kind, const QString& folder, const QString& program, const QStringList& arguments,
    const QProcessEnvironment& base = QProcessEnvironment::systemEnvironment())
{
    ToolRun run;
    QProcess child;
    QProcessEnvironment environment = base;
    environment.insert(QString::fromLatin1(kChildVariable), kind);
    environment.insert(QString::fromLatin1(kFolderVariable), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    return run;
}

} // namespace

class ArchiveKeyTest : public QObject {
    Q_OBJECT

private slots:
    // On a server: the key of the archive file; a server archive has none of the program.
    void init()
    {
        if (TestServer::enabled())
            QSKIP("the key of the archive file; a server archive has none of the program");
    }

    void initTestCase()
    {
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    void new_archives_get_keys_of_their_own_that_no_delivered_key_opens()
    {
        QTemporaryDir dir;
        QStringList keys;
        for (const QString& name : { QStringLiteral("a"), QStringLiteral("b") }) {
            ProgramFolder folder(dir.filePath(name));
            QDir().mkpath(folder.path());
            QVERIFY(QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), folder.settingsFile()));
            ToolRun built = makedb(folder.settingsFile(), folder.databaseFile());
            QVERIFY2(built.exitCode == 0, built.output.constData());
            QVERIFY2(built.output.contains(folder.settingsFile().toUtf8()), built.output.constData());

            ArchiveKeyStore store(folder.settingsFile());
            QCOMPARE(store.place(), KeyPlace::SettingsFile);
            QVERIFY(store.recoverySheetDue());
            QString key = store.read().current;
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(key).hasMatch(), qPrintable(key));
            QVERIFY(!built.output.contains(key.toUtf8()));
            QCOMPARE(QFile::permissions(folder.settingsFile()),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            QVERIFY(!contents(folder.databaseFile()).startsWith("SQLite format 3"));
            QVERIFY(ArchiveRekey::opensWith(folder.databaseFile(), key));
            QVERIFY(!ArchiveRekey::opensWith(folder.databaseFile(), kDeliveredKey));
            // The rest of the delivered settings is as delivered.
            QCOMPARE(AppSettings::load(folder.settingsFile()).organisationTitle, QStringLiteral("澄川市示范单位"));
            keys << key;
        }
        QVERIFY(keys[0] != keys[1]);
        QVERIFY(!contents(repo(QStringLiteral("data/chengchuan.ini"))).contains("key="));
    }

    void makedb_takes_the_key_from_a_file_or_standard_input_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("key file") << QStringLiteral("file");
        QTest::newRow("standard input") << QStringLiteral("stdin");
    }

    void makedb_takes_the_key_from_a_file_or_standard_input()
    {
        QFETCH(QString, source);
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        QVERIFY(QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), folder.settingsFile()));
        const QString key = ArchiveKey::generate();
        ToolRun built;
        if (source == QLatin1String("file")) {
            QString keyFile = dir.filePath(QStringLiteral("given.key"));
            QFile f(keyFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(key.toUtf8() + "\n");
            f.close();
            built = makedb(folder.settingsFile(), folder.databaseFile(), { QStringLiteral("--key-file"), keyFile });
        } else {
            built = makedb(
                folder.settingsFile(), folder.databaseFile(), { QStringLiteral("--key-stdin") }, key.toUtf8() + "\n");
        }
        QVERIFY2(built.exitCode == 0, built.output.constData());
        QVERIFY(!built.output.contains(key.toUtf8()));
        QVERIFY(ArchiveRekey::opensWith(folder.databaseFile(), key));
        QCOMPARE(ArchiveKeyStore(folder.settingsFile()).read().current, key);
    }

    void an_archive_on_the_delivered_key_moves_to_its_own_without_loss()
    {
        QTemporaryDir dir;
        makeOldFolder(dir.path());
        ProgramFolder folder(dir.path());
        const QByteArray before = rowSetOf(folder.databaseFile(), kDeliveredKey);
        // A backup an earlier version made, on the delivered key too.
        const QString older = QDir(folder.defaultBackupFolder()).filePath(QStringLiteral("P20250101.mdb"));
        QVERIFY(QFile::copy(folder.databaseFile(), older));

        {
            auto context = openArchive(folder);
            QCOMPARE(marker(context->db()), QStringLiteral("old archive"));
        }

        ArchiveKeyStore store(folder.settingsFile());
        ArchiveKeys keys = store.read();
        QVERIFY(keys.current != kDeliveredKey);
        QVERIFY(keys.pending.isEmpty());
        QVERIFY(store.recoverySheetDue());
        QVERIFY(!ArchiveRekey::opensWith(folder.databaseFile(), kDeliveredKey));
        QCOMPARE(rowSetOf(folder.databaseFile(), keys.current), before);
        // The archive as it was stays in backup/, on the archive's own key like every older
        // backup: no file of its folders opens with the key everyone has.
        QStringList safety = QDir(folder.defaultBackupFolder())
                                 .entryList({ QStringLiteral("persondata-before-rekey-*.mdb") }, QDir::Files);
        QCOMPARE(safety.size(), 1);
        QCOMPARE(rowSetOf(QDir(folder.defaultBackupFolder()).filePath(safety.first()), keys.current), before);
        QCOMPARE(rowSetOf(older, keys.current), before);
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files)
                + QDir(folder.defaultBackupFolder()).entryInfoList(QDir::Files))
            QVERIFY2(!ArchiveRekey::opensWith(file.filePath(), kDeliveredKey), qPrintable(file.fileName()));
        QCOMPARE(QFile::permissions(older) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Nothing is left on the delivered key, so it is kept no longer.
        QVERIFY(keys.former.isEmpty());
        // The settings file keeps what the user wrote in it, without the delivered key.
        QByteArray ini = contents(folder.settingsFile());
        QVERIFY(!ini.contains("pzqk_462"));
        QVERIFY(ini.contains("[tools]\ncalculator=gnome-calculator"));
        QCOMPARE(AppSettings::load(folder.settingsFile()).organisationTitle, QStringLiteral("旧单位"));

        // Opening again changes nothing more.
        QByteArray file = contents(folder.databaseFile());
        {
            auto context = openArchive(folder);
        }
        QCOMPARE(store.read().current, keys.current);
        QCOMPARE(
            QDir(folder.defaultBackupFolder()).entryList({ QStringLiteral("persondata-before-rekey-*") }).size(), 1);
        QCOMPARE(rowSetOf(folder.databaseFile(), keys.current), before);
    }

    void makedb_refuses_the_delivered_key()
    {
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        QVERIFY(QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), folder.settingsFile()));
        ToolRun built = makedb(folder.settingsFile(), folder.databaseFile(), { QStringLiteral("--key-stdin") },
            kDeliveredKey.toUtf8() + "\n");
        QCOMPARE(built.exitCode, 1);
        QVERIFY2(built.output.contains("delivered with the program"), built.output.constData());
        QVERIFY(!QFile::exists(folder.databaseFile()));
        QVERIFY(!contents(folder.settingsFile()).contains("pzqk_462"));
    }

    void a_settings_temporary_left_by_a_kill_is_removed_at_start()
    {
        TestProgramFolder test;
        ProgramFolder folder(test.path());
        const QString left = folder.settingsFile() + QStringLiteral(".Ab12Cd");
        const QString kept = folder.settingsFile() + QStringLiteral(".bak");
        for (const QString& file : { left, kept }) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[database]\nkey=secret\n");
        }
        ArchiveRekey::open(folder);
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(kept));
    }

    void a_backup_restores_in_another_program_folder_with_its_key()
    {
        // Program folder A on a key of its own, with a backup.
        auto a = std::make_unique<TestProgramFolder>();
        const ProgramFolder folderA = a->context().folder();
        a->context().replaceDatabase(nullptr);
        ArchiveKeyStore storeA(folderA.settingsFile());
        ArchiveRekey::change(folderA, storeA, ArchiveKey::generate());
        a->context().replaceDatabase(ArchiveRekey::open(folderA));
        const QString keyA = a->context().db().key();
        addRows(a->db(), QStringLiteral("from folder A"));
        QTemporaryDir carried;
        const QString backup = carried.filePath(QStringLiteral("P20261214.mdb"));
        DatabaseBackup::writeTo(a->db(), backup);
        const QByteArray backupRows = rowSetOf(backup, keyA);
        a.reset();

        // Program folder B knows nothing of A's key.
        TestProgramFolder b;
        const QString live = b.context().folder().databaseFile();
        const QString keyB = b.context().db().key();
        QVERIFY(keyA != keyB);
        QVERIFY(DatabaseRestore::keyOf(backup, ArchiveKeyStore(b.context().folder().settingsFile()).read().all(), live)
                    .isEmpty());
        QVERIFY(DatabaseRestore::mayBeEncrypted(backup));
        // The key as typed from the sheet: groups, capitals, line breaks.
        QString typed = ArchiveKey::groupedLines(keyA).join(QLatin1Char('\n')).toUpper();
        QCOMPARE(DatabaseRestore::keyOf(backup, ArchiveKey::candidates(typed), live), keyA);

        DatabaseRestore::replaceLive(b.context(), backup, {}, QDateTime::currentDateTime(), keyA);

        QCOMPARE(marker(b.db()), QStringLiteral("from folder A"));
        QCOMPARE(b.db().key(), keyB);
        QVERIFY(ArchiveRekey::opensWith(live, keyB));
        QVERIFY(!ArchiveRekey::opensWith(live, keyA));
        QCOMPARE(rowSetOf(live, keyB), backupRows);
        // The backup itself is left as it was.
        QVERIFY(ArchiveRekey::opensWith(backup, keyA));
    }

    void no_file_or_output_of_a_run_holds_the_key()
    {
        QTemporaryDir dir;
        makeOldFolder(dir.path());
        ProgramFolder folder(dir.path());
        ToolRun run = runChild(QStringLiteral("run"), folder.path(), QCoreApplication::applicationFilePath(), {});
        QVERIFY2(run.exitCode == 0, run.output.constData());
        QVERIFY2(run.output.contains("opened, rows 20"), run.output.constData());

        ArchiveKeys keys = ArchiveKeyStore(folder.settingsFile()).read();
        // Moved off the delivered key (dropped once nothing is left on it), then changed once.
        QCOMPARE(keys.former.size(), 1);
        QStringList ownKeys { keys.current, keys.former.first() };
        for (const QString& key : ownKeys) {
            for (const QByteArray& form : keyForms(key))
                QVERIFY2(!run.output.contains(form), run.output.constData());
        }
        QCOMPARE(filesHolding(folder.path(), ownKeys, folder.settingsFile()), QStringList());
        // Backups are on the archive's own key: the one of their day.
        QVERIFY(ArchiveRekey::opensWith(
            QDir(folder.defaultBackupFolder()).filePath(QStringLiteral("P20261201.mdb")), keys.former.first()));
        QVERIFY(ArchiveRekey::opensWith(
            QDir(folder.defaultBackupFolder()).filePath(QStringLiteral("P20261214.mdb")), keys.current));
        for (const QString& name : QDir(folder.defaultBackupFolder()).entryList(QDir::Files))
            QVERIFY2(!ArchiveRekey::opensWith(QDir(folder.defaultBackupFolder()).filePath(name), kDeliveredKey)
                    || name.startsWith(QLatin1String("persondata-before-rekey")),
                qPrintable(name));
    }

    void the_keyring_keeps_the_key_when_one_answers()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        QFile::setPermissions(
            home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramFolder folder(home.filePath(QStringLiteral("program")));
        QDir().mkpath(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        // A session bus and a keyring of the test's own, unlocked with a password of its own.
        const QString script
            = QStringLiteral("printf keyring-test | gnome-keyring-daemon --unlock --components=secrets "
                             ">/dev/null && exec \"$0\"");
        ToolRun run = runChild(QStringLiteral("keyring"), folder.path(), QStringLiteral("dbus-run-session"),
            { QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                QCoreApplication::applicationFilePath() },
            environment);
        QVERIFY2(run.exitCode == 0 && run.output.contains("keyring ok"),
            run.output + "\n(needs dbus-run-session and gnome-keyring: scripts/install-deps)");
        QCOMPARE(ArchiveKeyStore(folder.settingsFile()).place(), KeyPlace::Keyring);
        // No key of any form in the settings file or anywhere in the folder.
        QByteArray ini = contents(folder.settingsFile());
        QVERIFY2(!QRegularExpression(QStringLiteral("(^|\\n)key=")).match(QString::fromUtf8(ini)).hasMatch(),
            ini.constData());
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return childMain(argc, argv);
    QCoreApplication application(argc, argv);
    ArchiveKeyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_archivekey.moc"
