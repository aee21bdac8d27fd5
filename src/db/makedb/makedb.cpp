// Builds the delivered persondata.mdb with a key of its own.
// Usage: makedb <settings.ini> <persondata.mdb> [--if-missing] [--key-file <file> | --key-stdin]
// The key is read from the file's first line or from standard input, or else generated; it is
// kept in the desktop's keyring when one answers, otherwise in the settings file (mode 600),
// and never given on the command line. An existing target is never touched: without
// --if-missing that is an error, with it a success.
#include "app/AppSettings.h"
#include "app/ArchiveKey.h"
#include "app/ArchiveKeyStore.h"
#include "db/DbError.h"
#include "db/DeliveredDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const kUsage
    = "usage: makedb <settings.ini> <persondata.mdb> [--if-missing] [--key-file <file> | --key-stdin]\n";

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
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
        settings.databaseKey = chosenKey(args);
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
