/*
 * Keeps page images as sealed objects behind PageObjects and only reads dacl_page, whose rows the
 * callers write. PageSeal names and seals an image, the object store takes the sealed bytes, and a
 * StoredPage comes back for the row. Objects and rows are written separately, so order matters:
 * put, flush, then commit the rows; on removal, commit first, then release. Copies move sealed
 * bytes unopened, so both archives need the same page key.
 */
#include "db/PageStore.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/EngineServices.h"
#include "db/PageFolder.h"
#include "db/PageObjects.h"
#include "db/PageSeal.h"
#include "db/PageTable.h"
#include "db/PersonnelFileTables.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QSet>
#include <algorithm>
#include <future>
#include <openssl/sha.h>
#include <thread>
#include <vector>

std::unique_ptr<PageObjects> PageStore::objectsFor(Database& db)
{
    return db.engine().pageObjects();
}

std::unique_ptr<PageStore> PageStore::open(Database& db)
{
    return std::make_unique<PageStore>(db, objectsFor(db));
}

// Reads the page key at once, so the page_key table must exist already, and opening a store on an
// archive without a key writes one.
PageStore::PageStore(Database& db, std::unique_ptr<PageObjects> objects)
    : m_db(db)
    , m_objects(std::move(objects))
    , m_seal(std::make_unique<PageSeal>(pageKey(db)))
{
}

PageStore::~PageStore() = default;

QString PageStore::schema(Database& db)
{
    QString sql = QStringLiteral("create table if not exists page_key (id integer primary key, seal text not null);");
    // On a file the objects live beside the archive; only a server keeps them in a table.
    return sql + db.engine().pageObjectsSchema();
}

QByteArray PageStore::pageKey(Database& db)
{
    // Kept as hexadecimal text, which both engines compare and copy alike.
    const QVariant stored = db.scalar(QStringLiteral("select seal from page_key where id=1"));
    // A stored key is never replaced here: names and seals both come from it, so under another key
    // no kept object would be found or opened.
    if (stored.isValid() && !stored.isNull())
        return QByteArray::fromHex(stored.toString().toLatin1());
    Transaction transaction(db);
    QByteArray key = PageSeal::newKey();
    // The fixed id is the primary key, so a second key fails to insert instead of standing beside
    // the first.
    db.execute(QStringLiteral("insert into page_key (id, seal) values (1, ?)"), { QString::fromLatin1(key.toHex()) });
    transaction.commit();
    return key;
}

QString PageStore::nameOf(const QByteArray& image) const
{
    return m_seal->nameOf(image);
}

StoredPage PageStore::put(const QByteArray& image)
{
    StoredPage page;
    page.name = m_seal->nameOf(image);
    page.bytes = image.size();
    if (auto existing = m_objects->read(page.name)) {
        // An object cut short by a crash before it reached the disk is written again.
        try {
            // Opened only as a check. The digest is then taken from the bytes already kept,
            // because that is what the page's row has to match.
            m_seal->open(page.name, *existing);
            page.sha256 = digestOf(*existing);
            return page;
        } catch (const DbError&) {
            // Removed first because a store may leave an existing object alone, as
            // PageTable::write does, and the damaged bytes would stay.
            m_objects->remove(page.name);
        }
    }
    const QByteArray sealed = m_seal->seal(page.name, image);
    m_objects->write(page.name, sealed);
    page.sha256 = digestOf(sealed);
    return page;
}

QByteArray PageStore::get(const QString& name)
{
    const auto sealed = m_objects->read(name);
    if (!sealed)
        throw DbError(QStringLiteral("档案材料的页面“%1”不在页面库中。").arg(name.left(16)));
    return m_seal->open(name, *sealed);
}

QString PageStore::storedDigest(const QString& name)
{
    const auto sealed = m_objects->read(name);
    return sealed ? digestOf(*sealed) : QString();
}

namespace {

struct Sealed {
    QString name;
    QByteArray bytes;
    QString sha256;
};

} // namespace

QList<StoredPage> PageStore::putAll(const QList<QByteArray>& images)
{
    // A few pages per core at a time, so a 230-page material never sits in memory twice over.
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // With 4 threads a batch is 16 pages: 230 images make 14 full batches and a last one of 6.
    const qsizetype batch = qsizetype(threads) * 4;
    QList<StoredPage> stored;
    for (qsizetype from = 0; from < images.size(); from += batch) {
        const qsizetype count = std::min(batch, images.size() - from);
        std::vector<Sealed> sealed(static_cast<size_t>(count));
        std::vector<std::future<void>> work;
        for (int t = 0; t < threads; ++t) {
            work.push_back(std::async(std::launch::async, [&, t] {
                // Of 4 threads, thread 1 takes pages 1, 5, 9 and 13 of the batch, so no two write
                // the same slot and no lock is needed. The object store is used from the calling
                // thread alone.
                for (qsizetype i = t; i < count; i += threads) {
                    Sealed& s = sealed[size_t(i)];
                    s.name = m_seal->nameOf(images[from + i]);
                    s.bytes = m_seal->seal(s.name, images[from + i]);
                    s.sha256 = digestOf(s.bytes);
                }
            }));
        }
        // get() throws again what a worker threw, before anything of this batch is written;
        // earlier batches are in the store by then.
        for (auto& done : work)
            done.get();
        for (qsizetype i = 0; i < count; ++i) {
            Sealed& s = sealed[size_t(i)];
            // An image that occurs twice in a batch also lands here: the first is written below,
            // the second is found and goes through put().
            if (m_objects->contains(s.name)) {
                stored << put(images[from + i]); // kept already, or cut short and written again
                continue;
            }
            m_objects->write(s.name, s.bytes);
            stored << StoredPage { s.name, s.sha256, images[from + i].size() };
        }
    }
    return stored;
}

void PageStore::flush()
{
    m_objects->flush();
}

void PageStore::release(const QStringList& names)
{
    for (const QString& name : names) {
        // Equal pages share one object: when two rows name it and one is deleted, the count is
        // still 1 and the object stays.
        if (m_db.scalar(QStringLiteral("select count(*) from dacl_page where obj=?"), { name }).toInt() == 0)
            m_objects->remove(name);
    }
}

QStringList PageStore::unused()
{
    const QStringList list = namedObjects(m_db);
    const QSet<QString> named(list.begin(), list.end());
    QStringList found;
    for (const QString& name : m_objects->names()) {
        if (!named.contains(name))
            found << name;
    }
    return found;
}

PageObjects& PageStore::objects()
{
    return *m_objects;
}

qint64 PageStore::copyMissing(PageObjects& from, PageObjects& to, const QStringList& names)
{
    qint64 written = 0;
    for (const QString& name : names) {
        // A page the source lacks (damaged before) stays missing in the copy, where the
        // history's check finds it as it does in the source; it does not stop the copy.
        if (to.contains(name) || !from.contains(name))
            continue;
        const auto sealed = from.read(name);
        if (!sealed)
            continue;
        to.write(name, *sealed);
        written += sealed->size();
    }
    to.flush();
    return written;
}

QStringList PageStore::namedObjects(Database& db)
{
    Statement rows = db.prepare(QStringLiteral("select distinct obj from dacl_page order by obj"));
    QStringList names;
    while (rows.next())
        names << rows.text(0);
    return names;
}

qint64 PageStore::copyPages(Database& from, Database& to)
{
    // Without these tables there is no dacl_page to ask. The copy works on the objects alone,
    // without constructing a PageStore, which would write a page key into an archive that has
    // none.
    if (!PersonnelFileTables::present(from) || !PersonnelFileTables::present(to))
        return 0;
    const auto source = objectsFor(from);
    const auto target = objectsFor(to);
    return copyMissing(*source, *target, namedObjects(from));
}

QString PageStore::digestOf(const QByteArray& stored)
{
    // The crypto library the archive's engine links computes it several times faster than Qt.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(stored.constData()), size_t(stored.size()), digest);
    // sizeof digest is the array's 32 bytes, which give 64 hexadecimal digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}
