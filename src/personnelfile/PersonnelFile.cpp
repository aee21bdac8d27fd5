/*
 * Keeps a person's materials and their scanned pages: the rows live in dacl and dacl_page, the
 * images in the page store under the name recorded in obj. Reading methods build Material values
 * from these rows. Changing methods open a ChangeScope and then a Transaction, check that the row
 * still exists, write, renumber where the order changed, and commit. Images and rows are changed
 * in a fixed order: new images are stored before the commit, and images of deleted pages are
 * released after it.
 */
#include "personnelfile/PersonnelFile.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/PageStore.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "personnelfile/MaterialRefused.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QTransform>

namespace {

// materialFrom reads these columns by index, so a change in their order has to be made in both
// places. The query must call the table d.
const QString kMaterialColumns
    = QStringLiteral("d.id, d.BID, d.class_code, d.fh, d.clmc, d.xcsj, d.ys, d.bz, d.row_version");
// pageFrom depends on this order in the same way, and the query must call the table p. Column 1,
// the material's id, is not copied into MaterialPage; materials and requirePage read it
// themselves.
const QString kPageColumns
    = QStringLiteral("p.id, p.clid, p.xh, p.obj, p.sha256, p.bytes, p.width, p.height, p.dpi, p.colour, p.format, "
                     "p.rotation");

Material materialFrom(Statement& row)
{
    Material m;
    m.id = row.integer(0);
    m.bid = row.text(1);
    m.classCode = row.text(2);
    m.copy = int(row.integer(3));
    m.name = row.text(4);
    m.formedOn = row.text(5);
    // The count comes from ys, the number entered with the draft, not from counting page rows.
    // pages stays empty here for the caller to fill.
    m.pageCount = int(row.integer(6));
    m.remark = row.text(7);
    m.version = row.integer(8);
    return m;
}

MaterialPage pageFrom(Statement& row)
{
    MaterialPage p;
    p.id = row.integer(0);
    p.position = int(row.integer(2));
    p.object = row.text(3);
    p.sha256 = row.text(4);
    p.bytes = row.integer(5);
    p.width = int(row.integer(6));
    p.height = int(row.integer(7));
    p.dpi = int(row.integer(8));
    p.colour = row.text(9);
    p.format = row.text(10);
    p.rotation = int(row.integer(11));
    return p;
}

QList<qint64> idsInOrder(Database& db, const QString& sql, std::initializer_list<QVariant> values)
{
    Statement rows = db.prepare(sql);
    rows.bindAll(values);
    QList<qint64> ids;
    while (rows.next())
        ids << rows.integer(0);
    return ids;
}

// Leaves out one material so that the caller can put it back at a new place, as move does, or
// close the gap it leaves. The id settles the order of equal numbers.
QList<qint64> materialsOfClass(Database& db, const QString& bid, const QString& classCode, qint64 except)
{
    return idsInOrder(db, QStringLiteral("select id from dacl where BID=? and class_code=? and id<>? order by fh, id"),
        { bid, classCode, except });
}

// Writes 份号 1, 2, ... in the given order; only rows whose number changes are written.
void numberMaterials(Database& db, const QList<qint64>& ids)
{
    // Position in the list decides the number, starting at 1. If the materials numbered 1, 3 and 4
    // remain after a removal, the first is left alone and the others become 2 and 3.
    for (int i = 0; i < ids.size(); ++i)
        db.execute(QStringLiteral("update dacl set fh=? where id=? and fh<>?"), { i + 1, ids[i], i + 1 });
}

void numberPages(Database& db, const QList<qint64>& ids)
{
    for (int i = 0; i < ids.size(); ++i)
        db.execute(QStringLiteral("update dacl_page set xh=? where id=? and xh<>?"), { i + 1, ids[i], i + 1 });
}

QList<qint64> pagesOf(Database& db, qint64 materialId, qint64 except)
{
    return idsInOrder(
        db, QStringLiteral("select id from dacl_page where clid=? and id<>? order by xh, id"), { materialId, except });
}

bool classExists(Database& db, const QString& code)
{
    return db.scalar(QStringLiteral("select count(*) from dacl_class where code=?"), { code }).toInt() > 0;
}

// Tells a deleted row apart from other failures by the id 0 of the empty Material that material
// returns. Callers run it inside their transaction, before they write.
Material requireMaterial(Database& db, qint64 id)
{
    Material m = PersonnelFile::material(db, id);
    if (m.id == 0)
        throw MaterialRefused(QStringLiteral("这份材料已被删除（可能是另一位操作员删除的）。"));
    return m;
}

// materialId is a second result: it receives the id of the material that holds the page, and is
// left untouched when the page is gone.
MaterialPage requirePage(Database& db, qint64 pageId, qint64& materialId)
{
    Statement row = db.prepare(QStringLiteral("select %1 from dacl_page p where p.id=?").arg(kPageColumns));
    row.bind(1, pageId);
    if (!row.next())
        throw MaterialRefused(QStringLiteral("这一页已被删除（可能是另一位操作员删除的）。"));
    materialId = row.integer(1);
    return pageFrom(row);
}

// Stores the images and their rows after the material's last page; returns the objects named.
QStringList insertPages(Database& db, PageStore& store, qint64 materialId, const QList<PageDraft>& pages)
{
    // New pages follow the highest position in use. With pages 1 to 3 present the next ones get 4
    // and 5, and a material without pages starts at 1.
    int position
        = db.scalar(QStringLiteral("select coalesce(max(xh), 0) from dacl_page where clid=?"), { materialId }).toInt();
    Statement insert = db.prepare(
        QStringLiteral("insert into dacl_page (clid, xh, obj, sha256, bytes, width, height, dpi, colour, format, "
                       "rotation) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    QList<QByteArray> images;
    for (const PageDraft& page : pages)
        images << page.image;
    // The images go to the store in one call, and the loop below pairs the results with the drafts
    // by index.
    const QList<StoredPage> stored = store.putAll(images);
    QStringList objects;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const PageDraft& page = pages[i];
        objects << stored[i].name;
        // The statement is prepared once and run for each page, so it has to be reset before new
        // values are bound.
        insert.reset();
        insert.bindAll({ materialId, ++position, stored[i].name, stored[i].sha256, stored[i].bytes, page.width,
            page.height, page.dpi, page.colour, page.format });
        insert.run();
    }
    return objects;
}

} // namespace

QList<MaterialClass> PersonnelFile::classes(Database& db)
{
    Statement rows = db.prepare(QStringLiteral("select code, name from dacl_class order by px, id"));
    QList<MaterialClass> found;
    while (rows.next())
        found << MaterialClass { rows.text(0), rows.text(1) };
    return found;
}

QString PersonnelFile::personName(Database& db, const QString& bid)
{
    // A BID may have several rows in baseinfo; the one with the lowest sflz supplies the name.
    return db.scalar(QStringLiteral("select Name from baseinfo where BID=? order by sflz limit 1"), { bid }).toString();
}

// Uses two queries however many materials there are: one for the materials, one for all their
// pages, which are then dealt out by material id.
QList<Material> PersonnelFile::materials(Database& db, const QString& bid)
{
    Statement rows
        = db.prepare(QStringLiteral("select %1 from dacl d left join dacl_class c on c.code=d.class_code "
                                    "where d.BID=? order by coalesce(c.px, 1000000), d.class_code, d.fh, d.id")
                         .arg(kMaterialColumns));
    rows.bind(1, bid);
    QList<Material> found;
    // Maps a material's id to its place in found. A place stays valid while the list grows, which
    // a pointer to an element would not.
    QHash<qint64, qsizetype> index;
    while (rows.next()) {
        index.insert(rows.integer(0), found.size());
        found << materialFrom(rows);
    }
    Statement pages = db.prepare(QStringLiteral("select %1 from dacl_page p join dacl d on d.id=p.clid where d.BID=? "
                                                "order by p.clid, p.xh, p.id")
                                     .arg(kPageColumns));
    pages.bind(1, bid);
    while (pages.next()) {
        const auto at = index.constFind(pages.integer(1));
        // Skips a page whose material was not in the first result, as can happen when a material
        // is added between the two queries.
        if (at != index.constEnd())
            found[*at].pages << pageFrom(pages);
    }
    return found;
}

Material PersonnelFile::material(Database& db, qint64 id)
{
    Statement row = db.prepare(QStringLiteral("select %1 from dacl d where d.id=?").arg(kMaterialColumns));
    row.bind(1, id);
    if (!row.next())
        return {};
    Material m = materialFrom(row);
    Statement pages
        = db.prepare(QStringLiteral("select %1 from dacl_page p where p.clid=? order by p.xh, p.id").arg(kPageColumns));
    pages.bind(1, id);
    while (pages.next())
        m.pages << pageFrom(pages);
    return m;
}

// Returns the first reason to turn the draft down, or an empty text when there is none. pages is
// the number of scans at hand, which must equal the count entered: a draft saying 3 with 2 scans
// is turned down. Having no scans at all is tested earlier because it has its own message.
QString PersonnelFile::problem(Database& db, const MaterialDraft& draft, int pages)
{
    if (draft.name.trimmed().isEmpty())
        return QStringLiteral("请输入材料名称。");
    if (!classExists(db, draft.classCode))
        return QStringLiteral("请选择材料所属的类别。");
    if (pages == 0)
        return QStringLiteral("材料“%1”还没有页面：请先添加扫描的页面。").arg(draft.name.trimmed());
    if (draft.pageCount != pages)
        return QStringLiteral("材料“%1”的页数填的是 %2，但添加了 %3 页。请核对页数与纸质材料是否一致。")
            .arg(draft.name.trimmed())
            .arg(draft.pageCount)
            .arg(pages);
    return {};
}

// Validates before anything is written, then inserts the material and its pages in one
// transaction, so a failure leaves neither row behind.
qint64 PersonnelFile::add(
    Database& db, PageStore& store, const QString& bid, const MaterialDraft& draft, const QList<PageDraft>& pages)
{
    const QString refused = problem(db, draft, int(pages.size()));
    if (!refused.isEmpty())
        throw MaterialRefused(refused);
    // Declared outside the try block so that the handler can reach it. The scope and the
    // transaction have already ended when the handler runs.
    QStringList objects;
    try {
        ChangeScope scope(db, ChangeKind::PersonnelFile);
        Transaction transaction(db);
        const int copy
            = db.scalar(QStringLiteral("select coalesce(max(fh), 0) + 1 from dacl where BID=? and class_code=?"),
                    { bid, draft.classCode })
                  .toInt();
        db.execute(
            QStringLiteral("insert into dacl (BID, class_code, fh, clmc, xcsj, ys, bz) values (?, ?, ?, ?, ?, ?, ?)"),
            { bid, draft.classCode, copy, draft.name.trimmed(), draft.formedOn, draft.pageCount, draft.remark });
        // Has to be read before insertPages, whose own inserts would change the last id.
        const qint64 id = db.lastInsertId();
        objects = insertPages(db, store, id, pages);
        // Comes before the commit, so that an error while flushing still stops the rows from being
        // committed.
        store.flush();
        transaction.commit();
        return id;
    } catch (...) {
        store.release(objects); // what a failed change wrote and no page names
        throw;
    }
}

// Saves the edited fields only if the row still has the version the operator read. Two windows
// opened at version 5 show how: the first save writes 6, and the second finds no row with version
// 5 and is refused.
void PersonnelFile::update(Database& db, qint64 id, const MaterialDraft& draft, qint64 readVersion)
{
    if (draft.name.trimmed().isEmpty())
        throw MaterialRefused(QStringLiteral("请输入材料名称。"));
    if (!classExists(db, draft.classCode))
        throw MaterialRefused(QStringLiteral("请选择材料所属的类别。"));
    ChangeScope scope(db, ChangeKind::PersonnelFile);
    Transaction transaction(db);
    // Checked first, so that an update which matches no row means a changed version and not a
    // deleted material.
    const Material before = requireMaterial(db, id);
    if (db.execute(QStringLiteral("update dacl set clmc=?, xcsj=?, ys=?, bz=?, row_version=? where id=? and "
                                  "row_version=?"),
            { draft.name.trimmed(), draft.formedOn, draft.pageCount, draft.remark, readVersion + 1, id, readVersion })
        == 0)
        throw MaterialRefused(QStringLiteral("材料“%1”在您打开后已被另一位操作员修改过，您的修改没有保存。"
                                             "请关闭窗口后重新打开，看过他的修改再改。")
                                  .arg(before.name));
    if (draft.classCode != before.classCode)
        move(db, id, draft.classCode, 1 << 30);
    transaction.commit();
}

// Puts a material at place copy, counted from 1, in a class that may be its present one. The order
// is worked out as a list of ids first and then written as numbers.
void PersonnelFile::move(Database& db, qint64 id, const QString& classCode, int copy)
{
    if (!classExists(db, classCode))
        throw MaterialRefused(QStringLiteral("请选择材料所属的类别。"));
    ChangeScope scope(db, ChangeKind::PersonnelFile);
    Transaction transaction(db);
    const Material m = requireMaterial(db, id);
    QList<qint64> target = materialsOfClass(db, m.bid, classCode, id);
    // The list lacks the material itself. With 11 and 12 in the class, moving 20 to copy 2 gives
    // 11, 20, 12; a copy below 1 means first, and one past the end means last.
    target.insert(qBound(0, copy - 1, int(target.size())), id);
    if (classCode != m.classCode) {
        // Past every number in use, so the renumbering below never meets a 份号 twice.
        db.execute(QStringLiteral("update dacl set class_code=?, fh=? where id=?"), { classCode, 1 << 30, id });
        // Closes the gap in the old class. A move within one class skips this, since the single
        // list below covers it.
        numberMaterials(db, materialsOfClass(db, m.bid, m.classCode, id));
    }
    numberMaterials(db, target);
    transaction.commit();
}

void PersonnelFile::remove(Database& db, PageStore& store, qint64 id)
{
    QStringList objects;
    {
        ChangeScope scope(db, ChangeKind::PersonnelFile);
        Transaction transaction(db);
        const Material m = requireMaterial(db, id);
        // The names are collected before the rows that hold them are deleted.
        for (const MaterialPage& page : m.pages)
            objects << page.object;
        db.execute(QStringLiteral("delete from dacl_page where clid=?"), { id });
        db.execute(QStringLiteral("delete from dacl where id=?"), { id });
        numberMaterials(db, materialsOfClass(db, m.bid, m.classCode, id));
        transaction.commit();
    }
    // Runs after the block has ended its transaction. If the commit throws, this line is not
    // reached and the images stay for the rows that still name them.
    store.release(objects);
}

void PersonnelFile::addPages(Database& db, PageStore& store, qint64 materialId, const QList<PageDraft>& pages)
{
    if (pages.isEmpty())
        return;
    QStringList objects;
    try {
        ChangeScope scope(db, ChangeKind::PersonnelFile);
        Transaction transaction(db);
        // Refuses a material that has been deleted before any image goes to the store.
        requireMaterial(db, materialId);
        objects = insertPages(db, store, materialId, pages);
        store.flush();
        transaction.commit();
    } catch (...) {
        store.release(objects);
        throw;
    }
}

void PersonnelFile::movePage(Database& db, qint64 pageId, int position)
{
    ChangeScope scope(db, ChangeKind::PersonnelFile);
    Transaction transaction(db);
    qint64 materialId = 0;
    requirePage(db, pageId, materialId);
    QList<qint64> order = pagesOf(db, materialId, pageId);
    // position counts from 1 and is limited to the places available, so 0 puts the page first and
    // a very large number puts it last.
    order.insert(qBound(0, position - 1, int(order.size())), pageId);
    // Out of the way first, so no two pages of the material ever share a position.
    db.execute(QStringLiteral("update dacl_page set xh=? where id=?"), { 1 << 30, pageId });
    numberPages(db, order);
    transaction.commit();
}

void PersonnelFile::rotatePage(Database& db, qint64 pageId, int quarterTurns)
{
    ChangeScope scope(db, ChangeKind::PersonnelFile);
    Transaction transaction(db);
    qint64 materialId = 0;
    const MaterialPage page = requirePage(db, pageId, materialId);
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder. One turn back from 0 gives 3, stored as 270; two turns on from 270 give 90. The
    // stored image is not touched, as pageImage and thumbnail apply the turn when they read it.
    const int rotation = (((page.rotation / 90 + quarterTurns) % 4 + 4) % 4) * 90;
    db.execute(QStringLiteral("update dacl_page set rotation=? where id=?"), { rotation, pageId });
    transaction.commit();
}

void PersonnelFile::removePage(Database& db, PageStore& store, qint64 pageId)
{
    QString object;
    {
        ChangeScope scope(db, ChangeKind::PersonnelFile);
        Transaction transaction(db);
        qint64 materialId = 0;
        object = requirePage(db, pageId, materialId).object;
        db.execute(QStringLiteral("delete from dacl_page where id=?"), { pageId });
        // Moves the later pages up: after page 2 of 4 is removed, pages 3 and 4 become 2 and 3.
        numberPages(db, pagesOf(db, materialId, pageId));
        transaction.commit();
    }
    store.release({ object });
}

// Decodes the page at full size and turns it clockwise as recorded.
QImage PersonnelFile::pageImage(PageStore& store, const MaterialPage& page)
{
    QImage image = QImage::fromData(store.get(page.object));
    if (image.isNull())
        throw MaterialRefused(QStringLiteral("第 %1 页的图像无法显示。").arg(page.position));
    if (page.rotation != 0)
        image = image.transformed(QTransform().rotate(page.rotation));
    return image;
}

QImage PersonnelFile::thumbnail(PageStore& store, const MaterialPage& page, const QSize& box)
{
    // The box is meant for the turned picture, but scaling happens before the turn, so a quarter
    // turn swaps its sides. For a box of 150 by 200 and a rotation of 90, a page of 2480 by 3508
    // is read as 106 by 150 and comes out as 150 by 106.
    const bool sideways = page.rotation == 90 || page.rotation == 270;
    const QSize upright = sideways ? box.transposed() : box;
    QByteArray bytes = store.get(page.object);
    // The buffer works on bytes directly, so bytes has to stay alive and unchanged until the
    // reader is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Without a recorded size the proportions are unknown, and the image is read at its own size.
    if (page.width > 0 && page.height > 0)
        reader.setScaledSize(QSize(page.width, page.height).scaled(upright, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw MaterialRefused(QStringLiteral("第 %1 页的图像无法显示。").arg(page.position));
    if (page.rotation != 0)
        image = image.transformed(QTransform().rotate(page.rotation));
    return image;
}
