/*
 * Keeps generated archives in a cache directory, one folder for each combination of inputs. The
 * path is worked out anew from the staff count, the seed, the plain flag and fingerprint(), so no
 * index of archives is needed. Two files carry the state: facts.ini, which the generator saves
 * last, and an empty file called changing, which is there while a figure alters the archive.
 * isReady() wants the first, together with the database, and refuses the second.
 */
#include "BenchArchive.h"

#include "settings/ArchiveKeyStore.h"
#include "settings/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>

// Raise when the generator writes different data, so cached archives are rebuilt.
static constexpr int kGeneratorVersion = 1;

// Q_INIT_RESOURCE can't be used inside a namespace, so this function stands outside the one below.
// Resources linked in from a static library can't be read until they are registered, so
// fingerprint() calls it first.
static void initBenchDbResources()
{
    Q_INIT_RESOURCE(db);
}

namespace {

QByteArray resource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString changingMark(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("changing"));
}

} // namespace

BenchArchive::BenchArchive(const QString& cacheRoot, int staff, quint64 seed, bool plain)
    : m_root(cacheRoot)
    , m_staff(staff)
    , m_seed(seed)
    , m_plain(plain)
{
}

int BenchArchive::staff() const
{
    return m_staff;
}

bool BenchArchive::plain() const
{
    return m_plain;
}

// Ten hex digits of a hash over the SQL files and the generator version; a change in one of them
// gives new folder names and so a new build.
QString BenchArchive::fingerprint()
{
    initBenchDbResources();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(resource(QStringLiteral(":/db/schema.sql")));
    hash.addData(resource(QStringLiteral(":/db/delivered_rows.sql")));
    hash.addData(resource(QStringLiteral(":/db/derived_indexes.sql")));
    hash.addData(resource(QStringLiteral(":/db/derived.sql")));
    hash.addData(QByteArray::number(kGeneratorVersion));
    return QString::fromLatin1(hash.result().toHex().left(10));
}

QString BenchArchive::folder() const
{
    // 1000 staff with seed 7, plain, give n1000-s7-plain- and then the fingerprint, which must
    // stay last because removeStaleSiblings() tests the end of the name.
    return QDir(m_root).filePath(QStringLiteral("n%1-s%2-%3%4")
                                     .arg(m_staff)
                                     .arg(m_seed)
                                     .arg(m_plain ? QStringLiteral("plain-") : QString())
                                     .arg(fingerprint()));
}

QString BenchArchive::databaseFile() const
{
    return ProgramFolder(folder()).databaseFile();
}

QString BenchArchive::settingsFile() const
{
    return ProgramFolder(folder()).settingsFile();
}

QString BenchArchive::databaseKey() const
{
    return ArchiveKeyStore(settingsFile()).read().current;
}

bool BenchArchive::isReady() const
{
    return QFile::exists(QDir(folder()).filePath(QStringLiteral("facts.ini"))) && QFile::exists(databaseFile())
        && !QFile::exists(changingMark(folder()));
}

// Without facts.ini the numbers come back as 0 and the texts empty.
ArchiveFacts BenchArchive::facts() const
{
    QSettings ini(QDir(folder()).filePath(QStringLiteral("facts.ini")), QSettings::IniFormat);
    ArchiveFacts facts;
    facts.staff = ini.value(QStringLiteral("staff")).toInt();
    facts.seed = ini.value(QStringLiteral("seed")).toULongLong();
    facts.renumberBid = ini.value(QStringLiteral("renumber_bid")).toString();
    facts.renumberLinkedRows = ini.value(QStringLiteral("renumber_linked_rows")).toInt();
    facts.filterDepartment = ini.value(QStringLiteral("filter_department")).toString();
    facts.nameFragment = ini.value(QStringLiteral("name_fragment")).toString();
    return facts;
}

void BenchArchive::saveFacts(const ArchiveFacts& facts) const
{
    QSettings ini(QDir(folder()).filePath(QStringLiteral("facts.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("staff"), facts.staff);
    ini.setValue(QStringLiteral("seed"), facts.seed);
    ini.setValue(QStringLiteral("renumber_bid"), facts.renumberBid);
    ini.setValue(QStringLiteral("renumber_linked_rows"), facts.renumberLinkedRows);
    ini.setValue(QStringLiteral("filter_department"), facts.filterDepartment);
    ini.setValue(QStringLiteral("name_fragment"), facts.nameFragment);
    ini.sync();
}

void BenchArchive::markChanging() const
{
    QFile mark(changingMark(folder()));
    mark.open(QIODevice::WriteOnly);
}

void BenchArchive::markRestored() const
{
    QFile::remove(changingMark(folder()));
}

void BenchArchive::removeStaleSiblings() const
{
    QString current = fingerprint();
    QDir root(m_root);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Folders of other sizes and seeds stay while their fingerprint is current. Nothing else
        // kept in the cache root may have a name starting with n, or it is removed too.
        if (name.startsWith(QLatin1Char('n')) && !name.endsWith(current))
            QDir(root.filePath(name)).removeRecursively();
    }
}
