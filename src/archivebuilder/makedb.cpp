// Builds the delivered persondata.mdb with a key of its own.
// Usage: makedb <settings.ini> <persondata.mdb> [--if-missing] [--key-file <file> | --key-stdin]
// On a server (an empty database; see the manual's chapter on sharing one archive):
//   makedb --server "<connection string>" <settings.ini>         the delivered archive
//   makedb --server "<connection string>" --upload <file.mdb> (--key-file <file> | --key-stdin)
//   makedb --server "<connection string>" --download <new.mdb> --key-file <file>
//   makedb --server "<connection string>" --connected     the clerks connected, one line
//   makedb --server "<connection string>" --upgrade          an archive of an earlier version
//   makedb --server "<connection string>" --grant <role> [--print]
//   makedb --server "<connection string>" --checkpoint      signs a checkpoint of the history
//   makedb --server "<connection string>" --operator-logins-script
//   makedb --server "<connection string>" --operator-password <operator>   (password on stdin)
// The account that builds, uploads or upgrades owns the tables and makes everything that needs
// the owner (the history's triggers and the version row among them); --grant then gives the
// program's own account exactly the rights it needs, or --print shows the statements.
// --operator-logins-script prints what a superuser runs once so that operators sign in to the
// server as login roles of their own; --operator-password then gives an operator (the first
// administrator) his password and his role, read from standard input, never from the command line.
// The download is read in one snapshot while clerks go on saving, encrypted with the key in the
// key file, which is made (mode 600 from its first byte) with a new key when it does not exist
// yet, and opened again under its name to compare its row counts with the snapshot's.
// The key is read from the file's first line or from standard input, or else generated; it is
// kept in the desktop's keyring when one answers, otherwise in the settings file (mode 600),
// and never given on the command line. An existing target is never touched: without
// --if-missing that is an error, with it a success.
#include "access/OperatorAccounts.h"
#include "archivebuilder/DeliveredDatabase.h"
#include "base/RightCatalogue.h"
#include "db/ArchiveCopy.h"
#include "db/ConnectedClerks.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/NoticeTriggers.h"
#include "db/OperatorLogins.h"
#include "db/PageFolder.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerCapture.h"
#include "db/ServerConnect.h"
#include "db/ServerGrant.h"
#include "db/Transaction.h"
#include "db/WriterLock.h"
#include "history/ChangeCheckpoint.h"
#include "maintenance/DeliveredKey.h"
#include "settings/AppSettings.h"
#include "settings/ArchiveKey.h"
#include "settings/ArchiveKeyStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const kUsage
    = "usage: makedb <settings.ini> <persondata.mdb> [--if-missing] [--key-file <file> | --key-stdin]\n"
      "       makedb --server <connection string> <settings.ini>\n"
      "       makedb --server <connection string> --upload <file.mdb> (--key-file <file> | --key-stdin)\n"
      "       makedb --server <connection string> --download <new.mdb> --key-file <file>\n"
      "       makedb --server <connection string> --connected\n"
      "       makedb --server <connection string> --upgrade\n"
      "       makedb --server <connection string> --grant <role> [--print]\n"
      "       makedb --server <connection string> --checkpoint\n"
      "       makedb --server <connection string> --operator-logins-script\n"
      "       makedb --server <connection string> --operator-password <operator>  (password on stdin)\n";

QString firstLine(QIODevice& device)
{
    return QString::fromUtf8(device.readLine()).trimmed();
}

// The key the new archive gets; throws std::runtime_error.
QString chosenKey(const QStringList& args)
{
    qsizetype fileAt = args.indexOf(QStringLiteral("--key-file"));
    QString key;
    if (fileAt >= 0) {
        QFile file(args.value(fileAt + 1));
        if (args.value(fileAt + 1).isEmpty() || !file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the key file");
        key = firstLine(file);
    } else if (args.contains(QStringLiteral("--key-stdin"))) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw std::runtime_error("cannot read standard input");
        key = firstLine(in);
    } else {
        return ArchiveKey::generate();
    }
    if (key.isEmpty())
        throw std::runtime_error("the key given is empty");
    return key;
}

// The key a new archive or a download gets: never the one earlier versions delivered, which
// everyone who had the program knows.
QString newArchiveKey(const QStringList& args)
{
    const QString key = chosenKey(args);
    if (DeliveredKey::is(key))
        throw std::runtime_error("the key given is the one earlier versions delivered with the program, which anyone "
                                 "can read: give another key, or none to have one generated");
    return key;
}

// Keeps the key before the database exists. Keys the settings file held already belong to an
// archive that was moved away: they stay as former keys, so its backups can still be restored.
void keepKey(const QString& settingsFile, const QString& key)
{
    ArchiveKeyStore store(settingsFile);
    ArchiveKeys keys { key, {}, {} };
    if (store.place() != KeyPlace::Nowhere || store.holdsDeliveredKey()) {
        try {
            keys.former = store.read().all();
        } catch (const std::runtime_error&) {
        }
        keys.former.removeAll(key);
    }
    store.setRecoverySheetDue(true);
    store.write(keys);
}

// The file to upload, opened with the key as typed or as the recovery sheet prints it (groups
// of four digits); the first reading that opens the file is the key.
std::unique_ptr<Database> openUploadSource(const QString& file, const QString& typedKey)
{
    const QStringList keys = ArchiveKey::candidates(typedKey);
    for (qsizetype at = 0; at < keys.size(); ++at) {
        try {
            return Database::openReadOnly(file, keys[at]);
        } catch (const DbError&) {
            if (at + 1 == keys.size())
                throw;
        }
    }
    throw std::runtime_error("the key given is empty");
}

// The key file of a download: read, or made with a new key readable by its owner only.
QString downloadKey(const QStringList& args)
{
    const QString path = args.value(args.indexOf(QStringLiteral("--key-file")) + 1);
    if (!args.contains(QStringLiteral("--key-file")) || path.isEmpty())
        throw std::runtime_error("a download needs --key-file <file>");
    if (QFileInfo::exists(path))
        return newArchiveKey(args);
    const QString key = ArchiveKey::generate();
    QFile file(path);
    // Created with its final mode: no moment in which another local user could open it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot create the key file");
    if (file.write(key.toUtf8() + '\n') < 0 || !file.flush())
        throw std::runtime_error("cannot write the key file");
    return key;
}

// What only the tables' owner can make, made here so that the program, which connects with an
// account that owns nothing, finds it all at open: the upgrade steps with the version row, the
// history's triggers, the derived counts. Safe to run again.
void completeAsOwner(Database& server)
{
    SchemaUpgrade::apply(server);
    ServerCapture::install(server, RightCatalogue::columnSpellings());
    NoticeTriggers::ensure(server);
    DerivedData::ensure(server);
    WriterLock::install(server);
}

// Brings an archive of an earlier version up to this program's.
int upgrade(Database& server)
{
    if (server.dialect().tables(server).isEmpty())
        throw std::runtime_error("the server database holds no archive to upgrade");
    const int found = SchemaUpgrade::storedVersion(server);
    completeAsOwner(server);
    std::printf("makedb: the archive's structure is at version %d (it was at %d)\n", SchemaUpgrade::version(), found);
    return 0;
}

int grant(Database& server, const QStringList& args)
{
    const QString role = args.value(args.indexOf(QStringLiteral("--grant")) + 1);
    if (args.contains(QStringLiteral("--print"))) {
        std::fputs(ServerGrant::script(server, role).toUtf8().constData(), stdout);
        return 0;
    }
    ServerGrant::grant(server, role);
    std::printf("makedb: gave %s the program's rights on the archive\n", qPrintable(role));
    return 0;
}

// The whole archive into a new file, read in one snapshot; the file is opened again under its
// name and must hold the snapshot's rows, table by table.
int download(Database& server, const QStringList& args)
{
    const QString target = args.value(args.indexOf(QStringLiteral("--download")) + 1);
    if (target.isEmpty() || QFileInfo::exists(target))
        throw std::runtime_error("the download needs a new file name");
    const QString key = downloadKey(args);
    const QString temporary = target + QStringLiteral(".building");
    // The personnel file's pages go into the folder beside the new file, moved with it.
    const QString temporaryPages = PageFolder::besideArchive(temporary);
    const QString targetPages = PageFolder::besideArchive(target);
    if (QFileInfo::exists(targetPages))
        throw std::runtime_error("the download needs a new file name (its page folder exists)");
    QFile::remove(temporary);
    QDir(temporaryPages).removeRecursively();
    ArchiveCopy::RowCounts counts;
    try {
        auto copy = Database::open(temporary, key, true);
        DeliveredDatabase::createTables(*copy);
        counts = ArchiveCopy::copy(server, *copy);
    } catch (...) {
        QFile::remove(temporary);
        QDir(temporaryPages).removeRecursively();
        throw;
    }
    if (QFileInfo::exists(temporaryPages) && !QDir().rename(temporaryPages, targetPages)) {
        QFile::remove(temporary);
        QDir(temporaryPages).removeRecursively();
        throw std::runtime_error("cannot move the downloaded pages to their folder");
    }
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        QDir(targetPages).removeRecursively();
        throw std::runtime_error("cannot move the download to its name");
    }
    const QStringList differing = ArchiveCopy::countsDiffering(*Database::openReadOnly(target, key), counts);
    if (!differing.isEmpty()) {
        QFile::remove(target);
        QDir(targetPages).removeRecursively();
        throw std::runtime_error(
            qPrintable(QStringLiteral("the download, opened again, differs: ") + differing.join(QStringLiteral(", "))));
    }
    qint64 rows = 0;
    for (qint64 count : counts)
        rows += count;
    std::printf("makedb: downloaded the archive to %s and checked the copy (%lld rows in %lld tables)\n",
        qPrintable(target), rows, qint64(counts.size()));
    return 0;
}

int operatorPassword(Database& server, const QStringList& args)
{
    const QString name = args.value(args.indexOf(QStringLiteral("--operator-password")) + 1).trimmed();
    if (name.isEmpty() || !OperatorAccounts::exists(server, name))
        throw std::runtime_error("--operator-password needs the name of an operator of the archive");
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the password from standard input");
    const QString password = firstLine(input);
    if (password.isEmpty())
        throw std::runtime_error("the password read from standard input is empty");
    if (!OperatorLogins::apply(server))
        throw std::runtime_error("the archive is not set up for operators' own logins (--operator-logins-script)");
    OperatorAccounts::setPassword(server, name, password);
    std::printf("makedb: the operator's password and login role are set\n");
    return 0;
}

int serverMain(const QStringList& args)
{
    const QString connection = args.value(args.indexOf(QStringLiteral("--server")) + 1);
    const ServerAddress address = serverAddressFrom(connection);
    // Every local user can read a command line.
    if (!address.password.isEmpty())
        throw std::runtime_error("no password= on the command line: give it in a password file (PGPASSFILE)");
    auto server = Database::openServer(address);
    if (args.contains(QStringLiteral("--operator-logins-script"))) {
        std::fputs(OperatorLogins::setUpScript(*server).toUtf8().constData(), stdout);
        return 0;
    }
    if (args.contains(QStringLiteral("--operator-password")))
        return operatorPassword(*server, args);
    if (args.contains(QStringLiteral("--grant")))
        return grant(*server, args);
    if (args.contains(QStringLiteral("--upgrade")))
        return upgrade(*server);
    if (args.contains(QStringLiteral("--checkpoint"))) {
        // Only the owner reads the signing key: the office's checkpoints are signed here.
        const ChangeCheckpoint checkpoint = ChangeCheckpoints::make(*server);
        std::printf("makedb: signed a checkpoint of the change history: %lld entries, root %s\n",
            static_cast<long long>(checkpoint.entries), checkpoint.root.toHex().constData());
        return 0;
    }
    if (args.contains(QStringLiteral("--upload"))) {
        const QString file = args.value(args.indexOf(QStringLiteral("--upload")) + 1);
        auto source = openUploadSource(file, chosenKey(args));
        if (!server->dialect().tables(*server).isEmpty())
            throw std::runtime_error("the server database already holds tables; upload only into an empty one");
        // Tables and rows in one transaction: a copy that fails leaves the database empty, so
        // the upload can simply be tried again.
        Transaction transaction(*server);
        DeliveredDatabase::createTables(*server);
        ArchiveCopy::copy(*source, *server);
        completeAsOwner(*server);
        transaction.commit();
        std::printf("makedb: uploaded %s and checked the copy\n", qPrintable(file));
        return 0;
    }
    if (args.contains(QStringLiteral("--download")))
        return download(*server, args);
    if (args.contains(QStringLiteral("--connected"))) {
        const QString clerks = ConnectedClerks::describe(server->services().otherClerks());
        if (!clerks.isEmpty())
            std::printf("%s\n", qPrintable(clerks));
        return 0;
    }
    const QString settingsFile = args.value(args.indexOf(QStringLiteral("--server")) + 2);
    Transaction transaction(*server);
    DeliveredDatabase::buildOnServer(*server, AppSettings::load(settingsFile));
    completeAsOwner(*server);
    transaction.commit();
    std::printf("makedb: built the archive on the server\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
    if (args.contains(QStringLiteral("--server"))) {
        try {
            return serverMain(args);
        } catch (const DbError& error) {
            std::fprintf(stderr, "makedb: %s\n", qPrintable(error.message()));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "makedb: %s\n", error.what());
        }
        return 1;
    }
    if (args.size() < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QString settingsFile = args[1];
    QString target = args[2];
    if (QFileInfo::exists(target)) {
        if (args.contains(QStringLiteral("--if-missing")))
            return 0;
        std::fprintf(stderr, "makedb: %s already exists and is left as it is; move it away to build a new database\n",
            qPrintable(target));
        return 1;
    }
    try {
        AppSettings settings = AppSettings::load(settingsFile);
        settings.databaseKey = newArchiveKey(args);
        keepKey(settingsFile, settings.databaseKey);
        DeliveredDatabase::build(target, settings);
    } catch (const DbError& error) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makedb: %s\n", error.what());
        return 1;
    }
    KeyPlace place = ArchiveKeyStore(settingsFile).place();
    std::printf("makedb: built %s; its key is kept %s\n", qPrintable(target),
        place == KeyPlace::Keyring
            ? "in the desktop keyring"
            : qPrintable(QStringLiteral("in %1 (readable by its owner only)").arg(settingsFile)));
    return 0;
}
