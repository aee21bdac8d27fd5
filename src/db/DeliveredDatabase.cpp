/*
 * Creates the tables of a new archive and fills in the rows it starts with. fill does this in one
 * transaction for either engine; build wraps it for a file, which is made under a temporary name
 * and renamed when complete, and buildOnServer for a server database that holds no tables.
 * createTables makes the tables without the steps that insert the starting rows. The schema,
 * delivered rows and postcodes are read from resources compiled into the library, so these have to
 * be registered before anything is read.
 */
#include "db/DeliveredDatabase.h"

#include "access/PasswordHash.h"
#include "access/RightCatalogue.h"
#include "app/AppSettings.h"
#include "db/ChangeCapture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DerivedData.h"
#include "db/Dialect.h"
#include "db/NoticeTriggers.h"
#include "db/PersonnelFileTables.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "records/FieldCatalogue.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

// The schema lives in the core library's resources, which a static library must pull in.
static void initDatabaseResources()
{
    // The macro has to be used outside any namespace, so this function stands before the anonymous
    // one.
    Q_INIT_RESOURCE(db);
}

namespace {

// A missing resource throws, since an empty text would pass for a script with nothing to do.
QString resourceText(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing resource " + name).toStdString());
    return QString::fromUtf8(file.readAll());
}

// Each right becomes a column, 0 by default, put in place of the marker in the schema. Every piece
// brings its own leading comma, so the marker has to follow a complete column definition, and an
// empty list would leave valid SQL.
QString schemaSql()
{
    QString rights;
    for (const RightDef& right : RightCatalogue::rights())
        rights += QStringLiteral(",\n    %1 integer not null default 0").arg(QLatin1String(right.column));
    return resourceText(QStringLiteral(":/db/schema.sql")).replace(QStringLiteral("/*RIGHT_COLUMNS*/"), rights);
}

void insertAdministrator(Database& db, const AppSettings& settings)
{
    QStringList columns;
    for (const RightDef& right : RightCatalogue::rights())
        columns << QLatin1String(right.column);
    // With two rights a and b this reads "(username, userpass, a,b) values (?, ?,1,1)": the
    // administrator starts with every right in the catalogue. The password is stored only as its
    // hash.
    QString sql = QStringLiteral("insert into operator (username, userpass, %1) values (?, ?%2)")
                      .arg(columns.join(QLatin1Char(',')), QStringLiteral(",1").repeated(columns.size()));
    db.execute(sql, { QStringLiteral("管理员"), PasswordHash::hash(settings.initialPassword) });
}

void insertCaptionsAndLayout(Database& db)
{
    Statement caption = db.prepare(
        QStringLiteral("insert into zdsz (biao, zd, zd_name, old_name, sg, sm) values ('baseinfo', ?, ?, ?, 1, ?)"));
    for (const FieldDef* field : FieldCatalogue::captionFields()) {
        QString name = QString::fromUtf8(field->caption);
        caption.reset();
        caption.bindAll({ QLatin1String(field->column), name, name,
            field->renamable ? QStringLiteral("可以修改") : QStringLiteral("不可修改") });
        caption.run();
    }
    Statement layout = db.prepare(QStringLiteral("insert into fieldshow (table_name, field_name, f_name, f_width, "
                                                 "index_id, is_show) values ('baseinfo', ?, ?, ?, ?, ?)"));
    // The position follows the catalogue's order from 0. Fields not shown by default get a row and
    // a position too.
    int position = 0;
    for (const FieldDef* field : FieldCatalogue::gridFields()) {
        layout.reset();
        layout.bindAll({ QLatin1String(field->column), QString::fromUtf8(field->caption), field->gridWidth, position++,
            field->shownByDefault ? 1 : 0 });
        layout.run();
    }
}

void insertPostcodes(Database& db)
{
    QStringList lines = resourceText(QStringLiteral(":/db/ybqh.csv")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Statement insert
        = db.prepare(QStringLiteral("insert into ybqh (province, city, tel_id, post_id) values (?, ?, ?, ?)"));
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        // Trimming also takes off the carriage return of a Windows line ending. Every comma
        // separates, quoted or not; a line of fewer than four cells is skipped and cells beyond
        // the fourth are ignored.
        QStringList cells = lines[i].trimmed().split(QLatin1Char(','));
        if (cells.size() < 4)
            continue;
        insert.reset();
        insert.bindAll({ cells[0].trimmed(), cells[1].trimmed(), cells[2].trimmed(), cells[3].trimmed() });
        insert.run();
    }
}

} // namespace

void DeliveredDatabase::fill(Database& db, const AppSettings& settings)
{
    initDatabaseResources();
    // Tested before the transaction begins, so a missing password leaves the database untouched.
    if (settings.initialPassword.trimmed().isEmpty())
        throw std::runtime_error("the settings file gives no initial administrator password");
    Transaction transaction(db);
    // The tables come first, as the steps below build on them or insert into them.
    db.executeScript(db.dialect().renderSchema(schemaSql()));
    db.executeScript(DerivedData::sql(db));
    PersonnelFileTables::ensure(db);
    RowVersions::ensure(db);
    db.executeScript(resourceText(QStringLiteral(":/db/delivered_rows.sql")));
    // Has to follow the delivered rows, because an update only changes rows that are already
    // there. A blank title leaves what they give.
    if (!settings.organisationTitle.trimmed().isEmpty())
        db.execute(QStringLiteral("update baseset set Title=?"), { settings.organisationTitle.trimmed() });
    insertAdministrator(db, settings);
    insertCaptionsAndLayout(db);
    insertPostcodes(db);
    db.dialect().syncIds(db);
    transaction.commit();
}

// Needs no settings, as no operator is created. Unlike fill, it also runs the schema of the change
// history.
void DeliveredDatabase::createTables(Database& db)
{
    initDatabaseResources();
    Transaction transaction(db);
    db.executeScript(db.dialect().renderSchema(schemaSql()));
    db.executeScript(db.dialect().renderSchema(ChangeCapture::historySchema()));
    db.executeScript(PersonnelFileTables::schema(db));
    db.executeScript(DerivedData::sql(db));
    RowVersions::ensure(db);
    transaction.commit();
}

void DeliveredDatabase::build(const QString& path, const AppSettings& settings)
{
    initDatabaseResources();
    if (QFile::exists(path))
        throw std::runtime_error((path + " already exists; an existing database is never replaced").toStdString());
    if (settings.initialPassword.trimmed().isEmpty())
        throw std::runtime_error("the settings file gives no initial administrator password");
    QString temporary = path + QStringLiteral(".building");
    // A file left by an interrupted build would otherwise be opened and built upon, since the open
    // below creates only what is missing.
    QFile::remove(temporary);
    try {
        auto db = Database::open(temporary, settings.databaseKey, true);
        fill(*db, settings);
        // Closed before the rename, which Windows refuses for a file that is open. After an
        // exception, db is already destroyed when the handler runs, so the file can be removed
        // there.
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

void DeliveredDatabase::buildOnServer(Database& db, const AppSettings& settings)
{
    // Any table at all stops the build, whether or not it belongs to an archive.
    if (!db.dialect().tables(db).isEmpty())
        throw std::runtime_error("the server database already holds tables; an existing archive is never replaced");
    fill(db, settings);
    NoticeTriggers::install(db);
}
