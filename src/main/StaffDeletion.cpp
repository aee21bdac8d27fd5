/*
 * Deletes current employees by number together with their linked rows and the stored images of
 * their material pages. firstMissing() only looks; remove() judges each number again inside its
 * transaction, since another clerk may delete between the two calls.
 */
#include "main/StaffDeletion.h"

#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/LinkedTables.h"
#include "db/PageStore.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"

std::optional<QString> StaffDeletion::firstMissing(Database& db, const QStringList& numbers)
{
    Statement count = db.prepare(QStringLiteral("select count(*) from baseinfo where BID=? and sflz=0"));
    for (const QString& number : numbers) {
        count.reset();
        count.bind(1, number);
        if (!count.next() || count.integer(0) == 0)
            return number;
    }
    return std::nullopt;
}

std::optional<QString> StaffDeletion::remove(Database& db, const QStringList& numbers)
{
    ChangeScope changeScope(db, ChangeKind::Deletion);
    Transaction transaction(db);
    Statement staff = db.prepare(QStringLiteral("delete from baseinfo where BID=? and sflz=0"));
    std::vector<Statement> linked;
    // The pages of the person's materials go before the materials that hold them.
    linked.push_back(
        db.prepare(QStringLiteral("delete from dacl_page where clid in (select id from dacl where BID=?)")));
    for (const QString& table : linkedTables())
        linked.push_back(db.prepare(QStringLiteral("delete from %1 where BID=?").arg(table)));
    Statement pages
        = db.prepare(QStringLiteral("select p.obj from dacl_page p join dacl d on d.id=p.clid where d.BID=?"));
    QStringList images;
    // The page images are collected before the deletes, which remove the very rows that the query
    // joins.
    for (const QString& number : numbers) {
        pages.reset();
        pages.bind(1, number);
        while (pages.next())
            images << pages.text(0);
        staff.reset();
        staff.bind(1, number);
        // A number listed twice stops here on its second turn, as its row is already gone, and the
        // whole deletion is undone.
        if (staff.run() != 1)
            return number; // the transaction rolls back
        for (Statement& statement : linked) {
            statement.reset();
            statement.bind(1, number);
            statement.run();
        }
    }
    transaction.commit();
    // The images of the pages removed, unless another page shows the same.
    try {
        // Released only after the commit: a rollback would bring back pages whose images were
        // gone. An error here must not be reported as a failed deletion, which already stands.
        PageStore::open(db)->release(images);
    } catch (const DbError&) {
        // Left unnamed in the store, harmless.
    }
    return std::nullopt;
}

const QStringList& StaffDeletion::linkedTables()
{
    return employeeLinkedTables();
}
