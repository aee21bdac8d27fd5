/*
 * Builds the personnel file's tables and the first rows they need. ensure() creates the tables
 * when present() finds one lacking, then fills an empty class list, then has PageStore make the
 * page key; the last two steps need the tables from the first. On an archive that has all three it
 * only reads.
 */
#include "db/PersonnelFileTables.h"
#include "db/EngineServices.h"

#include "db/Database.h"
#include "db/Dialect.h"
#include "db/MaterialClassPresets.h"
#include "db/PageStore.h"
#include "db/Statement.h"

namespace {

// A list never names a page's image, so nothing large is in these rows.
const char kSchema[] = R"(create table if not exists dacl_class (
    id integer primary key autoincrement,
    code text not null default '', name text not null default '', px integer not null default 0
);
create table if not exists dacl (
    id integer primary key autoincrement,
    BID text not null default '', class_code text not null default '', fh integer not null default 0,
    clmc text not null default '', xcsj text, ys integer not null default 0, bz text
);
create index if not exists idx_dacl_bid on dacl(BID, class_code, fh);
create table if not exists dacl_page (
    id integer primary key autoincrement,
    clid integer not null default 0, xh integer not null default 0, obj text not null default '',
    sha256 text not null default '', bytes integer not null default 0, width integer, height integer, dpi integer, colour text, format text,
    rotation integer not null default 0
);
create index if not exists idx_dacl_page_clid on dacl_page(clid, xh);
create index if not exists idx_dacl_page_obj on dacl_page(obj);
)";

} // namespace

QString PersonnelFileTables::schema(Database& db)
{
    return db.dialect().renderSchema(QString::fromUtf8(kSchema) + PageStore::schema(db));
}

bool PersonnelFileTables::present(Database& db)
{
    const Dialect& dialect = db.dialect();
    for (const char* table : { "dacl_class", "dacl", "dacl_page", "page_key" }) {
        if (!dialect.hasTable(db, QLatin1String(table)))
            return false;
    }
    // An empty schema means the engine keeps its objects outside the database, so page_object is
    // required only where the engine has a schema for it.
    return db.engine().pageObjectsSchema().isEmpty() || dialect.hasTable(db, QStringLiteral("page_object"));
}

void PersonnelFileTables::ensure(Database& db)
{
    // Checked first because even "if not exists" needs the right to create, which on a server only
    // the owner has.
    if (!present(db))
        db.executeScript(schema(db));
    // Only an empty list is filled, so classes that were edited or added stay as they are.
    if (db.scalar(QStringLiteral("select count(*) from dacl_class")).toInt() == 0) {
        Statement insert = db.prepare(QStringLiteral("insert into dacl_class (code, name, px) values (?, ?, ?)"));
        // px counts from 0 in the order of the preset.
        int position = 0;
        for (const MaterialClassDef& c : MaterialClassPresets::classes(MaterialClassPresets::Preset::Cadre)) {
            insert.reset();
            insert.bindAll({ c.code, c.name, position++ });
            insert.run();
        }
    }
    PageStore::pageKey(db);
}
