/*
 * Fills a new archive, a local file or an empty server database, from schema scripts, built-in
 * resources and the given content. Both ways meet in fill(), which creates the tables and then
 * inserts the rows inside a transaction; the insert helpers rely on the tables being there.
 * build() works on a temporary file and renames it at the end, while buildOnServer() first insists
 * on a database without tables.
 */
#include "archivebuilder/ArchiveBuilder.h"

#include "db/ArchiveSchema.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/NoticeTriggers.h"
#include "db/PersonnelFileTables.h"
#include "db/RowVersions.h"
#include "db/SchemaUpgrade.h"
#include "db/Transaction.h"

#include <QFile>
#include <stdexcept>

// The schema lives in the core library's resources, which a static library must pull in.
static void initDatabaseResources()
{
    // The macro cannot be expanded inside a namespace, so this helper stays outside the anonymous
    // one. Running it twice, as build() does through fill(), does no harm.
    Q_INIT_RESOURCE(db);
}

namespace {

QString resourceText(const QString& name)
{
    QFile file(name);
    // Throwing here keeps a missing resource from passing as an empty script or an empty postcode
    // list.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing resource " + name).toStdString());
    return QString::fromUtf8(file.readAll());
}

void insertAdministrator(Database& db, const DeliveredContent& content)
{
    // Column names cannot be bound, so they are spliced into the text, with one literal 1 for
    // each: columns a and b give "(username, userpass, a,b) values (?, ?,1,1)". The list must name
    // at least one column.
    QString sql = QStringLiteral("insert into operator (username, userpass, %1) values (?, ?%2)")
                      .arg(content.rightColumns.join(QLatin1Char(',')),
                          QStringLiteral(",1").repeated(content.rightColumns.size()));
    db.execute(sql, { QStringLiteral("管理员"), content.administratorPasswordHash });
}

void insertCaptionsAndLayout(Database& db, const DeliveredContent& content)
{
    Statement caption = db.prepare(
        QStringLiteral("insert into zdsz (biao, zd, zd_name, old_name, sg, sm) values ('baseinfo', ?, ?, ?, 1, ?)"));
    for (const DeliveredCaption& row : content.captions) {
        caption.reset();
        // The caption is bound twice, so zd_name and old_name start out equal.
        caption.bindAll({ row.column, row.caption, row.caption,
            row.renamable ? QStringLiteral("可以修改") : QStringLiteral("不可修改") });
        caption.run();
    }
    Statement layout = db.prepare(QStringLiteral("insert into fieldshow (table_name, field_name, f_name, f_width, "
                                                 "index_id, is_show) values ('baseinfo', ?, ?, ?, ?, ?)"));
    // The list order becomes index_id, counted from 0; hidden columns take a number too.
    int position = 0;
    for (const DeliveredGridColumn& column : content.gridColumns) {
        layout.reset();
        layout.bindAll({ column.column, column.caption, column.width, position++, column.shown ? 1 : 0 });
        layout.run();
    }
}

void insertPostcodes(Database& db)
{
    QStringList lines = resourceText(QStringLiteral(":/db/ybqh.csv")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Statement insert
        = db.prepare(QStringLiteral("insert into ybqh (province, city, tel_id, post_id) values (?, ?, ?, ?)"));
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        // Trimming the line also drops the carriage return of a CRLF file. Lines with fewer than
        // four cells are skipped, and cells past the fourth are ignored.
        QStringList cells = lines[i].trimmed().split(QLatin1Char(','));
        if (cells.size() < 4)
            continue;
        insert.reset();
        insert.bindAll({ cells[0].trimmed(), cells[1].trimmed(), cells[2].trimmed(), cells[3].trimmed() });
        insert.run();
    }
}

void requireAdministratorPassword(const DeliveredContent& content)
{
    if (content.administratorPasswordHash.isEmpty())
        throw std::runtime_error("no initial administrator password was given");
}

} // namespace

// The order matters: tables before rows, the title update after the delivered rows because it
// changes rows and adds none, and syncIds() after the last insert so that it sees them all. An
// exception on the way skips commit(). makedb already holds a Transaction when it arrives through
// buildOnServer(), so this one can be an inner one.
void ArchiveBuilder::fill(Database& db, const DeliveredContent& content)
{
    initDatabaseResources();
    requireAdministratorPassword(content);
    Transaction transaction(db);
    db.executeScript(db.dialect().renderSchema(ArchiveSchema::tablesSql(content.rightColumns)));
    db.executeScript(db.dialect().renderSchema(SchemaUpgrade::sensitiveInformationSchema()));
    db.executeScript(DerivedData::sql(db));
    PersonnelFileTables::ensure(db);
    RowVersions::ensure(db);
    db.executeScript(resourceText(QStringLiteral(":/db/delivered_rows.sql")));
    // A title of blanks counts as empty and keeps the delivered one.
    if (!content.organisationTitle.trimmed().isEmpty())
        db.execute(QStringLiteral("update baseset set Title=?"), { content.organisationTitle.trimmed() });
    insertAdministrator(db, content);
    insertCaptionsAndLayout(db, content);
    insertPostcodes(db);
    db.dialect().syncIds(db);
    transaction.commit();
}

void ArchiveBuilder::createTables(Database& db, const QStringList& rightColumns)
{
    ArchiveSchema::createTables(db, rightColumns);
}

void ArchiveBuilder::build(const QString& path, const QString& key, const DeliveredContent& content)
{
    initDatabaseResources();
    if (QFile::exists(path))
        throw std::runtime_error((path + " already exists; an existing database is never replaced").toStdString());
    // Checked before any file is touched; fill() repeats the check for buildOnServer(), which has
    // none of its own.
    requireAdministratorPassword(content);
    QString temporary = path + QStringLiteral(".building");
    // A run that was cut off can have left its temporary file behind; the new database must not
    // start from it.
    QFile::remove(temporary);
    try {
        // Declared inside the try block, so on an exception the database object is destroyed
        // before the handler removes its file.
        auto db = Database::open(temporary, key, true);
        fill(*db, content);
        db->close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // rename() never replaces a file that appeared meanwhile.
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw std::runtime_error(("cannot move the new database to " + path).toStdString());
    }
}

void ArchiveBuilder::buildOnServer(Database& db, const DeliveredContent& content)
{
    if (!db.dialect().tables(db).isEmpty())
        throw std::runtime_error("the server database already holds tables; an existing archive is never replaced");
    fill(db, content);
    NoticeTriggers::install(db);
}
