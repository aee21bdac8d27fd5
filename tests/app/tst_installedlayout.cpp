/*
 * Drives InstalledLayout::locate, the step that decides which folder a program start works in,
 * against throwaway installations under one temporary folder. A test usually builds a prefix,
 * calls locate with the prefix's bin folder, DeliveredDatabase::build and a data path, and then
 * inspects the disk or the exception text. To observe the order of disk writes, the executable
 * supplies its own fsync and renameat2, which append to a shared event list while a flag is set
 * and then call the C library. The last test leaves the in-process calls behind: it runs cmake
 * --install and starts the resulting program as a separate process.
 */
#include "access/PasswordHash.h"
#include "app/ArchiveOpening.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "settings/AppContext.h"
#include "settings/ArchiveKeyStore.h"
#include "settings/InstalledLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// What reaches the disk, and when: this executable defines the calls below, so the core
// library linked into it reaches them before the C library's own. While recording they note
// each file or folder synced and each rename, in order.
namespace {

// Off by default, so that the syncs and renames of other tests and of the test's own setup leave
// no events; one test turns it on around a single call.
bool g_recording = false;
std::vector<std::pair<std::string, std::string>> g_events; // ("sync", path) or (from, to)

// RTLD_NEXT continues the symbol search behind this executable. Calling fsync or renameat2 by name
// here would reach the definitions below again and recurse without end.
template <typename Function> Function realCall(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Replaces the C library's function of the same name. The descriptor alone says nothing about the
// file, so the path is taken from the link the kernel keeps for it under /proc/self/fd.
extern "C" int fsync(int fd)
{
    if (g_recording) {
        char link[64];
        char target[4096] = {};
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        // readlink writes no terminating zero. Leaving out the last byte of the zero-filled buffer
        // keeps the result a proper string even for a path that fills it.
        if (::readlink(link, target, sizeof target - 1) > 0)
            g_events.emplace_back("sync", target);
    }
    // A function-local static is looked up on the first call and reused afterwards.
    static auto real = realCall<int (*)(int)>("fsync");
    return real(fd);
}

// The noexcept belongs to the signature, as the C library's header declares the function that way.
// The names are noted as passed and before the call is made, so a failed rename leaves an event
// too, and the folder descriptors are not noted.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    if (g_recording)
        g_events.emplace_back(from, to);
    static auto real = realCall<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

// An installed program: delivered files in share/chengchuan beside bin/, a data folder per user
// made on the first start and never touched afterwards.
class InstalledLayoutTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts the prefixes handed out, so that tests sharing m_dir do not meet each other's files.
    int m_round = 0;

    // The three paths a test needs. Of these, installedPrefix creates bin and delivered; data is a
    // name that nothing has made yet.
    struct Prefix {
        QString bin;
        QString delivered;
        QString data;
    };

    static QString repo(const QString& relative)
    {
        return QDir(QStringLiteral(REPO_DIR)).filePath(relative);
    }

    // Returns void because QVERIFY leaves the function with a plain return when it fails. A file
    // already at the target makes the copy fail, since QFile::copy does not overwrite.
    static void copyFiles(const QString& from, const QString& to, const QStringList& filters)
    {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(filters, QDir::Files))
            QVERIFY(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
    }

    // A prefix laid out as the install rules do it, in a folder of its own.
    Prefix installedPrefix()
    {
        // The first call gives <temp>/1/usr/bin, <temp>/1/usr/share/chengchuan and
        // <temp>/1/home/.local/share/chengchuan, the second the same below <temp>/2.
        QString base = m_dir.filePath(QString::number(++m_round));
        Prefix prefix { base + QStringLiteral("/usr/bin"), base + QStringLiteral("/usr/share/chengchuan"),
            base + QStringLiteral("/home/.local/share/chengchuan") };
        QDir().mkpath(prefix.bin);
        // The filters let no database through: the delivered folder holds settings, data files and
        // templates, and the database is produced by the build function handed to locate.
        copyFiles(repo(QStringLiteral("data")), prefix.delivered,
            { QStringLiteral("chengchuan.ini"), QStringLiteral("regioncode.dat"), QStringLiteral("background.jpg"),
                QStringLiteral("*.xls") });
        copyFiles(
            repo(QStringLiteral("report")), prefix.delivered + QStringLiteral("/report"), { QStringLiteral("*.rmf") });
        return prefix;
    }

    static QByteArray hash(const QString& path)
    {
        QFile file(path);
        // A file that cannot be read yields a fixed marker instead of a hash, so it differs from a
        // readable file when two results are compared.
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }

    // Everything about a folder that touching it would change.
    static QStringList snapshot(const QString& folder)
    {
        QStringList lines;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QFileInfo info = it.fileInfo();
            // One line per entry: relative path, permission bits in hexadecimal, modification time
            // in milliseconds, size and content hash. The time reveals a file rewritten with the
            // same bytes, which the hash alone would miss.
            lines << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(QDir(folder).relativeFilePath(info.filePath()))
                         .arg(int(info.permissions()), 0, 16)
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(info.size())
                         .arg(info.isFile() ? QString::fromLatin1(hash(info.filePath())) : QStringLiteral("dir"));
        }
        // Directory iteration promises no order, so without sorting two snapshots of an untouched
        // folder could differ.
        lines.sort();
        return lines;
    }

    // Qt on Unix reports the owner's rights and the current user's rights as separate flags. For a
    // file owned by the user running the test both pairs are set, so both have to be expected.
    static QFile::Permissions ownerOnly()
    {
        return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase before the first test function, so this holds for the
        // archives that the tests build and open in this process.
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    }

    void first_start_makes_the_data_folder_from_the_delivered_files()
    {
        Prefix prefix = installedPrefix();
        ProgramFolder folder = InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data);
        QCOMPARE(folder.path(), prefix.data);

        // In QFile::Permissions the lowest hexadecimal digit stands for others and the next one
        // for the group, so 0x0077 selects both, and neither may have a right left.
        QCOMPARE(QFileInfo(prefix.data).permissions() & 0x0077, QFile::Permissions());
        QCOMPARE(QFile::permissions(folder.settingsFile()), ownerOnly());
        QCOMPARE(QFile::permissions(folder.databaseFile()), ownerOnly());
        for (const QString& empty : { folder.defaultBackupFolder(), folder.excelFolder(), folder.pictureFolder() }) {
            QVERIFY2(QFileInfo(empty).isDir(), qPrintable(empty));
            QVERIFY(QDir(empty).isEmpty());
        }
        ProgramFolder delivered(prefix.delivered);
        QStringList templates = QDir(delivered.reportFolder()).entryList(QDir::Files);
        // Guards the comparisons that follow: with an empty template list they would pass without
        // having compared a file.
        QVERIFY(templates.contains(QStringLiteral("baseinfo.rmf")));
        QCOMPARE(QDir(folder.reportFolder()).entryList(QDir::Files), templates);
        for (const QString& name : templates)
            QCOMPARE(hash(folder.reportFile(name)), hash(delivered.reportFile(name)));
        // These are compared byte for byte. The settings file is not, because the new folder's
        // copy carries a key of its own; one value out of it is compared instead.
        for (const QString& name : { QStringLiteral("regioncode.dat"), QStringLiteral("background.jpg"),
                 QStringLiteral("人事资料导入模板.xls") })
            QCOMPARE(hash(folder.file(name)), hash(delivered.file(name)));
        QCOMPARE(AppSettings::load(folder.settingsFile()).initialPassword,
            AppSettings::load(delivered.settingsFile()).initialPassword);

        // The database is the delivered one, under a new key of its own, with the administrator.
        ArchiveKeyStore store(folder.settingsFile());
        // Right after the first start the recovery sheet still has to be due. This is asked before
        // openArchive gets to work on the folder.
        QVERIFY(store.recoverySheetDue());
        const QString key = store.read().current;
        QCOMPARE(key.size(), 64);
        // A fixed key must fail to open the new database, which shows that the file really is
        // encrypted under something else and not merely described so in the settings.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(folder.databaseFile(), QStringLiteral("pzqk_462")));
        std::unique_ptr<AppContext> context = openArchive(folder);
        // The normal way of opening must arrive at the key read from the settings above, so
        // settings and database belong together.
        QCOMPARE(context->db().key(), key);
        QCOMPARE(
            context->db().scalar(QStringLiteral("select count(*) from operator where username='管理员'")).toInt(), 1);
        // Nothing is left beside the data folder by building it.
        QCOMPARE(QDir(QFileInfo(prefix.data).absolutePath())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("chengchuan") });
    }

    void an_existing_data_folder_is_never_touched_data()
    {
        // Each kind selects how the folder is prepared in the test. "empty" has no branch there,
        // because the bare mkpath already produces that state.
        QTest::addColumn<QString>("kind");
        QTest::newRow("used by the clerk") << QStringLiteral("used");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("without a database") << QStringLiteral("partial");
    }

    // A folder that is there but holds no database is the clerk's to move away: it is left as
    // it is and named in a message of its own (reinstalling would not cure it).

    void an_existing_data_folder_is_never_touched()
    {
        QFETCH(QString, kind);
        Prefix prefix = installedPrefix();
        QDir().mkpath(prefix.data);
        ProgramFolder data(prefix.data);
        if (kind == QStringLiteral("used")) {
            // The empty folder has to go first, or locate would refuse it instead of performing a
            // first start. A template is then deleted and the settings are extended, so a start
            // that restored or rewrote either would show in the snapshot.
            QDir().rmdir(prefix.data);
            InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data);
            QFile::remove(data.reportFile(QStringLiteral("ldht.rmf")));
            QFile ini(data.settingsFile());
            QVERIFY(ini.open(QIODevice::Append));
            ini.write("\n[organisation]\ntitle=changed\n");
        } else if (kind == QStringLiteral("partial")) {
            // The file object is destroyed at the end of this block, which flushes and closes it
            // before the snapshot is taken.
            QFile stray(data.file(QStringLiteral("notes.txt")));
            QVERIFY(stray.open(QIODevice::WriteOnly));
            stray.write("mine");
        }
        QStringList before = snapshot(prefix.data);
        QTest::qWait(20); // a rewrite would show in the times

        if (kind == QStringLiteral("used")) {
            QCOMPARE(InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data).path(), prefix.data);
        } else {
            try {
                // QFAIL records the failure and returns rather than throwing, so the handler below
                // deals with what locate throws.
                InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data);
                QFAIL("a data folder without a database was used");
            } catch (const std::runtime_error& error) {
                QString text = QString::fromUtf8(error.what());
                QVERIFY2(text.contains(QDir::toNativeSeparators(prefix.data)), error.what());
                QVERIFY2(text.contains(QStringLiteral("没有数据库文件")), error.what());
                QVERIFY2(!text.contains(QStringLiteral("重新安装")), error.what());
            }
        }
        // Checked for the accepted and the refused kinds alike: a refusal must leave the folder as
        // it was, too.
        QCOMPARE(snapshot(prefix.data), before);
    }

    // A data path another user could have made: the clerk's records would be his to read.
    void a_data_folder_that_is_not_the_users_alone_is_refused_data()
    {
        QTest::addColumn<QString>("kind");
        // Part of the message the refusal must contain. An empty reason marks the row in which the
        // folder has to be accepted.
        QTest::addColumn<QString>("reason");
        QTest::newRow("another user's folder") << QStringLiteral("foreign") << QStringLiteral("属于其他用户");
        QTest::newRow("a link to another user's folder")
            << QStringLiteral("foreign link") << QStringLiteral("属于其他用户");
        QTest::newRow("writable by everyone") << QStringLiteral("open") << QStringLiteral("允许其他用户写入");
        QTest::newRow("writable by the group") << QStringLiteral("group") << QStringLiteral("允许其他用户写入");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("不是一个文件夹");
        QTest::newRow("a link to the user's own folder") << QStringLiteral("own link") << QString();
    }

    void a_data_folder_that_is_not_the_users_alone_is_refused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Prefix prefix = installedPrefix();
        // Built under a neighbouring name and moved or linked to the data path later, so each row
        // can choose what locate finds there.
        QString made = prefix.data + QStringLiteral("-made");
        // A complete data folder, made as the first start makes it, then put in question.
        InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, made);
        QDir().mkpath(QFileInfo(prefix.data).absolutePath());
        if (kind == QStringLiteral("foreign") || kind == QStringLiteral("foreign link")) {
            // Root can give the folder away; any other user finds root's folders at hand.
            const bool root = ::getuid() == 0;
            // Changing the owner needs root. The target id merely has to differ from root's; the
            // folder's contents keep their owner.
            if (root)
                QCOMPARE(::chown(QFile::encodeName(made).constData(), 65534, 65534), 0);
            const QString foreign = root ? made : QStringLiteral("/");
            // Root can put a folder of another owner at the data path itself. Run as an ordinary
            // user, both rows become a link to "/", so what counts is the owner of the link's
            // target.
            if (kind == QStringLiteral("foreign") && root)
                QVERIFY(QDir().rename(made, prefix.data));
            else
                QVERIFY(QFile::link(foreign, prefix.data));
        } else if (kind == QStringLiteral("open") || kind == QStringLiteral("group")) {
            // The folder holds a complete archive, so its mode is the one thing that can cause the
            // refusal. chmod is not subject to the umask, so the group or everyone really gets the
            // write bit.
            QVERIFY(QDir().rename(made, prefix.data));
            ::chmod(QFile::encodeName(prefix.data).constData(), kind == QStringLiteral("open") ? 0777 : 0770);
        } else if (kind == QStringLiteral("file")) {
            QFile file(prefix.data);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QFile::link(made, prefix.data));
        }

        if (reason.isEmpty()) {
            // The path returned is the data path as given, not the target of the link.
            QCOMPARE(InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data).path(), prefix.data);
            return;
        }
        try {
            InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data);
            QFAIL("the data folder was used");
        } catch (const std::runtime_error& error) {
            QString text = QString::fromUtf8(error.what());
            QVERIFY2(text.contains(QDir::toNativeSeparators(prefix.data)), error.what());
            QVERIFY2(text.contains(reason), error.what());
        }
    }

    void a_program_folder_beside_the_executable_is_used_as_today()
    {
        Prefix prefix = installedPrefix();
        // A settings file next to the executable takes precedence even though the delivered folder
        // is present, and no data folder is made.
        QVERIFY(
            QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), prefix.bin + QStringLiteral("/chengchuan.ini")));
        QCOMPARE(InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data).path(), prefix.bin);
        QVERIFY(!QFileInfo::exists(prefix.data));

        // Without delivered files either (a build folder that lost its settings): the same
        // folder, whose missing database or settings the start-up reports.
        QString bare = m_dir.filePath(QStringLiteral("bare"));
        QDir().mkpath(bare);
        QCOMPARE(InstalledLayout::locate(bare, DeliveredDatabase::build, prefix.data).path(), bare);
        QVERIFY(!QFileInfo::exists(prefix.data));
    }

    // A power cut may lose whatever the system had not yet written to the disk: every copied
    // file, the database, the settings and each folder are written out before the new folder
    // takes its name, and the name itself right after.
    void the_first_start_puts_the_whole_folder_on_disk_before_it_takes_its_name()
    {
        Prefix prefix = installedPrefix();
        // Recording covers the locate call alone; syncs and renames made while laying out the
        // prefix would blur the order being checked.
        g_events.clear();
        g_recording = true;
        InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data);
        g_recording = false;

        const std::string data = QFile::encodeName(prefix.data).toStdString();
        // The size of the list stands for "not found", which the check after the loop relies on.
        std::size_t renamed = g_events.size();
        for (std::size_t i = 0; i < g_events.size(); ++i) {
            if (g_events[i].second == data)
                renamed = i;
        }
        QVERIFY2(renamed < g_events.size(), "the data folder was not renamed into place");
        // The temporary name is read from the rename event, so the test does not depend on how
        // locate chooses it.
        const QString building = QFile::decodeName(QByteArray::fromStdString(g_events[renamed].first));
        // Searches the half-open range from..to. With 0..renamed it asks for a sync before the
        // rename, with renamed + 1..size for one after it.
        auto syncedAt = [&](const QString& path, std::size_t from, std::size_t to) {
            const std::string name = QFile::encodeName(path).toStdString();
            for (std::size_t i = from; i < to; ++i) {
                if (g_events[i].first == "sync" && g_events[i].second == name)
                    return true;
            }
            return false;
        };
        QStringList unsynced;
        // The empty first entry stands for the folder itself: cleanPath drops the trailing slash
        // from building + "/", which leaves the building folder's own path.
        QStringList entries { QString() };
        QDirIterator it(
            prefix.data, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(prefix.data).relativeFilePath(it.next());
        for (const QString& entry : entries) {
            // The walk sees the final names, but the syncs happened under the temporary one. An
            // entry report/baseinfo.rmf is therefore looked up as <building>/report/baseinfo.rmf.
            if (!syncedAt(QDir::cleanPath(building + QLatin1Char('/') + entry), 0, renamed))
                unsynced << entry;
        }
        // Makes sure the walk saw the database at all; a file missing from the list could not be
        // reported as unsynced.
        QVERIFY2(entries.contains(QStringLiteral("persondata.mdb")), qPrintable(entries.join(QLatin1Char(' '))));
        QVERIFY2(unsynced.isEmpty(), qPrintable(unsynced.join(QLatin1Char(' '))));
        // A rename is an entry in the parent folder, so it is the parent that must be synced, and
        // after the rename.
        QVERIFY(syncedAt(QFileInfo(prefix.data).absolutePath(), renamed + 1, g_events.size()));
    }

    void a_failed_first_start_leaves_no_data_folder()
    {
        Prefix prefix = installedPrefix();
        QFile ini(ProgramFolder(prefix.delivered).settingsFile());
        // Replaces the delivered settings with two lines on which the first start must fail.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[database]\nkey=\n");
        ini.close();
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data));
        QVERIFY(QDir(QFileInfo(prefix.data).absolutePath()).isEmpty());

        // The next start, with the delivery mended, makes the folder.
        QFile::remove(ProgramFolder(prefix.delivered).settingsFile());
        QVERIFY(
            QFile::copy(repo(QStringLiteral("data/chengchuan.ini")), ProgramFolder(prefix.delivered).settingsFile()));
        QVERIFY(QFileInfo::exists(
            ProgramFolder(InstalledLayout::locate(prefix.bin, DeliveredDatabase::build, prefix.data)).databaseFile()));
    }

    void a_data_folder_that_cannot_be_made_is_reported_in_chinese()
    {
        Prefix prefix = installedPrefix();
        // A regular file in the middle of the path stops folder creation for root as well, which
        // missing permissions would not.
        QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            InstalledLayout::locate(
                prefix.bin, DeliveredDatabase::build, blocker + QStringLiteral("/share/chengchuan"));
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("无法创建文件夹")), error.what());
        }
    }

    void the_manual_is_found_beside_the_executable_or_in_the_delivered_folder()
    {
        Prefix prefix = installedPrefix();
        // installedPrefix copies no help folder, so manualFile names the delivered path here
        // although no file exists at it.
        QCOMPARE(InstalledLayout::manualFile(prefix.bin), prefix.delivered + QStringLiteral("/help/index.html"));
        QDir().mkpath(prefix.bin + QStringLiteral("/help"));
        QFile beside(prefix.bin + QStringLiteral("/help/index.html"));
        // Opening for writing creates the file. Empty as it is, its presence is enough to make
        // manualFile prefer it.
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        QCOMPARE(InstalledLayout::manualFile(prefix.bin), beside.fileName());
    }

    // cmake --install into a prefix, then the installed program started as a user starts it.
    void installed_program_starts_and_makes_its_data_folder()
    {
        // Both values come from the environment ctest sets up. Without them the test fails with a
        // hint rather than guessing a build folder.
        QString cmake = qEnvironmentVariable("CHENGCHUAN_CMAKE");
        QString appDir = qEnvironmentVariable("CHENGCHUAN_APP_DIR");
        QVERIFY2(!cmake.isEmpty() && !appDir.isEmpty(), "run under ctest (CHENGCHUAN_CMAKE, CHENGCHUAN_APP_DIR)");
        QString prefix = m_dir.filePath(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        // cmake --install takes the build folder, which is the parent of the application's folder.
        install.start(cmake,
            { QStringLiteral("--install"), QFileInfo(appDir).absolutePath(), QStringLiteral("--prefix"), prefix });
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        for (const char* file : { "bin/chengchuan", "lib/chengchuan/xlsreader", "share/chengchuan/chengchuan.ini",
                 "share/chengchuan/report/baseinfo.rmf", "share/chengchuan/help/index.html",
                 "share/applications/chengchuan.desktop", "share/icons/hicolor/scalable/apps/chengchuan.svg",
                 "share/icons/hicolor/48x48/apps/chengchuan.png" })
            QVERIFY2(QFileInfo::exists(QDir(prefix).filePath(QString::fromUtf8(file))), file);
        // The installation must not bring a database along; it appears in the user's data folder
        // on the first start.
        QVERIFY(!QFileInfo::exists(QDir(prefix).filePath(QStringLiteral("share/chengchuan/persondata.mdb"))));
        QHash<QString, QString> entry;
        QFile desktop(QDir(prefix).filePath(QStringLiteral("share/applications/chengchuan.desktop")));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // Splits at the first equals sign, so Exec=chengchuan becomes the pair Exec and
        // chengchuan, and a value containing further equals signs stays whole.
        for (const QByteArray& line : desktop.readAll().split('\n'))
            entry.insert(
                QString::fromUtf8(line.left(line.indexOf('='))), QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("澄川人事档案管理系统"));
        QVERIFY(entry.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains(QStringLiteral("Office")));
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("chengchuan"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("chengchuan"));

        // A home folder inside the temporary one keeps the started program away from the data of
        // whoever runs the tests.
        QString home = m_dir.filePath(QStringLiteral("user"));
        QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(home);
        QDir().mkpath(runtime);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        // If this variable were inherited, it could direct the data away from $HOME/.local/share,
        // where the test looks for it.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        // A copy of its own: another running program must not take this one's place.
        environment.insert(QStringLiteral("TMPDIR"), runtime);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(
            QStringLiteral("USER"), QStringLiteral("installtest%1").arg(QCoreApplication::applicationPid()));
        // Qt's offscreen platform lets the program show its windows without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QDir(prefix).filePath(QStringLiteral("bin/chengchuan")), {});
        QVERIFY(program.waitForStarted());
        ProgramFolder data(home + QStringLiteral("/.local/share/chengchuan"));
        // Polls until the database exists, for at most 30 seconds. Since the data folder is
        // renamed into place complete, the database's presence means that the settings and
        // templates are there as well.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(data.databaseFile()), 30000);
        // Two more seconds give a program that fails after making its folder time to exit, which
        // the next check would notice.
        QTest::qWait(2000);
        QVERIFY2(program.state() == QProcess::Running, program.readAll().constData()); // waiting at the login
        program.kill();
        program.waitForFinished();

        QCOMPARE(QFile::permissions(data.settingsFile()), ownerOnly());
        QVERIFY(QFileInfo(data.reportFile(QStringLiteral("baseinfo.rmf"))).isFile());
        QVERIFY(QFileInfo(data.excelFolder()).isDir());
        QVERIFY(QDir(QDir(prefix).filePath(QStringLiteral("share/chengchuan")))
                    .entryList(QDir::Files)
                    .contains(QStringLiteral("chengchuan.ini")));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included at the end of that
// same file.
QTEST_MAIN(InstalledLayoutTest)
#include "tst_installedlayout.moc"
