/*
 * Finds pages whose image in the page store no longer has the digest recorded in their row, and
 * lists them by person, class, copy and page. It reports the faults and repairs nothing.
 */
#include "personnelfile/PageCheck.h"

#include "db/Database.h"
#include "db/PageStore.h"
#include "db/Statement.h"

QString PageFault::message() const
{
    return QStringLiteral("编号 %1 的档案材料 %2 第 %3 页%4")
        .arg(bid, material)
        .arg(position)
        .arg(missing ? QStringLiteral("的图像已不在页面库中。") : QStringLiteral("的图像在程序之外被改动或替换过。"));
}

QList<PageFault> PageCheck::run(Database& db, PageStore& store)
{
    Statement rows = db.prepare(QStringLiteral("select d.BID, d.class_code, d.fh, d.clmc, p.xh, p.obj, p.sha256 "
                                               "from dacl_page p join dacl d on d.id=p.clid "
                                               "order by d.BID, d.class_code, d.fh, p.xh"));
    QList<PageFault> faults;
    while (rows.next()) {
        const QString digest = store.storedDigest(rows.text(5));
        if (digest == rows.text(6))
            continue;
        PageFault fault;
        fault.bid = rows.text(0);
        fault.material = QStringLiteral("%1-%2“%3”").arg(rows.text(1)).arg(rows.integer(2)).arg(rows.text(3));
        fault.position = int(rows.integer(4));
        // An empty digest is taken to mean that the image is gone, any other difference that its
        // content changed; message() picks its wording by this flag.
        fault.missing = digest.isEmpty();
        faults << fault;
    }
    return faults;
}
