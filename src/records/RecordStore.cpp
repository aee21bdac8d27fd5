/*
 * Moves personnel records between memory and baseinfo, where sflz=0 marks a current employee.
 * insert() and update() each open a transaction, run check() inside it, bind the values through
 * the same helper and commit last; a failed check leaves by an exception before anything is
 * written. update() also guards against lost edits by comparing the row's version with the one
 * load() put in the record. The SQL text and the binds are matched by position only, so the column
 * order must agree in both.
 */
#include "records/RecordStore.h"

#include "base/FieldCatalogue.h"
#include "base/TextRules.h"
#include "db/ChangeCapture.h"
#include "db/ColumnValues.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/LinkedTables.h"
#include "db/RowVersions.h"
#include "db/Transaction.h"
#include "history/ChangeCaptions.h"
#include "records/NumberHolder.h"
#include "records/RecordConflict.h"
#include "records/RecordRefused.h"

namespace {

// Texts are stored trimmed and an empty field as an empty text. Long texts keep their
// lines as typed (a first line may be indented); only a blank one becomes empty.
QVariant toStored(const PersonnelRecord& record, const QString& column)
{
    QVariant value = record.value(column);
    const FieldDef* field = FieldCatalogue::find(column);
    // A null stays null, while a text that is not a number becomes 0.
    if (field && field->kind == FieldKind::Integer)
        return value.isNull() ? QVariant() : QVariant(value.toLongLong());
    QString text = value.toString();
    if (field && field->kind == FieldKind::LongText)
        return text.trimmed().isEmpty() ? QString(QLatin1String("")) : text;
    return QString(text.trimmed());
}

// The columns a write stores: all of the form's but those the record keeps as stored.
QStringList writtenColumns(const PersonnelRecord& record)
{
    // Keeps the order of columns(). P_Type and Photo are not in this list, so an update writes
    // them whatever the record keeps.
    QStringList columns;
    for (const QString& column : PersonnelRecord::columns()) {
        if (!record.keptColumns().contains(column, Qt::CaseInsensitive))
            columns << column;
    }
    return columns;
}

// Binds from 1: the given columns in order, then P_Type, then Photo, and returns the next free
// index. Three columns take 1 to 3, the type 4 and the photo 5, and 6 is returned. The statement's
// placeholders must follow the same order.
int bindRecord(Statement& statement, const PersonnelRecord& record, const QStringList& columns)
{
    int index = 1;
    for (const QString& column : columns)
        statement.bind(index++, toStored(record, column));
    // Fetched once, as this may encode the picture. Without a photo both type and data are stored
    // as null, which fromStored() reads back as no photo.
    QByteArray photo = record.photo().storedData();
    statement.bind(index++, photo.isEmpty() ? QVariant() : QVariant(Photo::storedType()));
    statement.bind(index++, photo.isEmpty() ? QVariant() : QVariant(photo));
    return index;
}

// Opens no transaction of its own: the caller's must be running, or a failure halfway would leave
// the tables under different numbers.
void renumber(Database& db, const QString& from, const QString& to)
{
    for (const QString& table : RecordStore::linkedTables())
        ColumnValues::replace(db, table, QStringLiteral("BID"), from, to);
}

} // namespace

const QStringList& RecordStore::linkedTables()
{
    return employeeLinkedTables();
}

RecordProblem RecordStore::check(
    Database& db, const PersonnelRecord& record, const std::optional<QString>& previousNumber)
{
    // text() trims, so " 12 " is checked as "12", the form in which toStored() writes it.
    QString number = record.text(QStringLiteral("BID"));
    if (number.isEmpty())
        return RecordProblem::EmptyNumber;
    if (containsQuote(number))
        return RecordProblem::QuoteInNumber;
    if (record.text(QStringLiteral("Name")).isEmpty())
        return RecordProblem::EmptyName;
    // An unchanged number skips both holder checks; otherwise the record's own row would count as
    // a duplicate.
    if (previousNumber && *previousNumber == number)
        return RecordProblem::None;
    // Only the number is asked of the engine: with "and sflz=0" beside it the file's engine walks
    // every current employee's row by the index on sflz instead of looking the number up.
    QVariant count = db.scalar(
        QStringLiteral("select coalesce(sum(case when sflz=0 then 1 else 0 end), 0) from baseinfo where BID=?"),
        { number });
    // A sum over no rows is null in SQL; coalesce makes it 0, so an unused number passes here.
    if (count.toLongLong() > 0)
        return RecordProblem::DuplicateNumber;
    return NumberHolder::resignedHolder(db, number) ? RecordProblem::ResignedNumber : RecordProblem::None;
}

// When no row has this id, the returned record is empty and its id() is still 0, which is how a
// caller can tell.
PersonnelRecord RecordStore::load(Database& db, qint64 id)
{
    const QStringList& columns = PersonnelRecord::columns();
    Statement select = db.prepare(QStringLiteral("select %1, P_Type, Photo, %2 from baseinfo where id=?")
                                      .arg(columns.join(QLatin1String(", ")), RowVersions::column()));
    select.bind(1, id);
    PersonnelRecord record;
    if (!select.next())
        return record;
    record.setId(id);
    for (int i = 0; i < columns.size(); ++i)
        record.setValue(columns[i], select.value(i));
    // Result columns count from 0, unlike binds. With 50 form columns, P_Type is at 50, Photo at
    // 51 and the version at 52.
    int type = int(columns.size());
    record.setPhoto(Photo::fromStored(select.blob(type + 1), select.text(type)));
    record.setVersion(select.integer(type + 2));
    return record;
}

std::optional<qint64> RecordStore::findCurrent(Database& db, const QString& number)
{
    // Should several current rows share a number, the lowest id is taken each time.
    QVariant id
        = db.scalar(QStringLiteral("select id from baseinfo where BID=? and sflz=0 order by id limit 1"), { number });
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

int RecordStore::currentCount(Database& db)
{
    return db.scalar(QStringLiteral("select count(*) from baseinfo where sflz=0")).toInt();
}

qint64 RecordStore::insert(Database& db, const PersonnelRecord& record)
{
    ChangeScope changeScope(db, ChangeKind::Registration);
    const QStringList& columns = PersonnelRecord::columns();
    // Two marks more than the columns, for P_Type and Photo: three columns give five marks, and
    // chop() removes the last ", ".
    QString marks = QStringLiteral("?, ").repeated(columns.size() + 2);
    marks.chop(2);
    // The writer's lock is held from the check to the commit: two clerks registering one
    // number at the same moment cannot both pass.
    Transaction transaction(db);
    if (RecordProblem problem = check(db, record, std::nullopt); problem != RecordProblem::None)
        throw RecordRefused(problem);
    Statement insert = db.prepare(QStringLiteral("insert into baseinfo (%1, P_Type, Photo) values (%2)")
                                      .arg(columns.join(QLatin1String(", ")), marks));
    // All columns are written, kept ones too: a new row has no stored value to leave alone.
    bindRecord(insert, record, columns);
    insert.run();
    const qint64 id = db.lastInsertId();
    transaction.commit();
    return id;
}

void RecordStore::update(Database& db, PersonnelRecord& record, const QString& previousNumber)
{
    ChangeScope changeScope(db, ChangeKind::Editing);
    const QStringList columns = writtenColumns(record);
    const QString version = RowVersions::column();
    // join() puts "=?, " between the names and the tail closes the last one: A and B give "A=?,
    // B=?, P_Type=?, Photo=?" and then the version.
    QString assignments
        = columns.join(QLatin1String("=?, ")) + QStringLiteral("=?, P_Type=?, Photo=?, %1=?").arg(version);
    Transaction transaction(db);
    if (RecordProblem problem = check(db, record, previousNumber); problem != RecordProblem::None)
        throw RecordRefused(problem);
    const QString number = record.text(QStringLiteral("BID"));
    // The linked rows move before the row itself is known to be unchanged. A conflict found below
    // throws before the commit, which covers both steps.
    if (number != previousNumber)
        renumber(db, previousNumber, number);
    // A record read at version 7 writes 8 only where the row still has 7. If another save came
    // first, no row matches and nothing is overwritten.
    Statement update
        = db.prepare(QStringLiteral("update baseinfo set %1 where id=? and %2=?").arg(assignments, version));
    const int next = bindRecord(update, record, columns);
    update.bind(next, record.version() + 1);
    update.bind(next + 1, record.id());
    update.bind(next + 2, record.version());
    if (update.run() != 1) {
        // No match has two causes; looking for the id alone tells a deleted row from a changed
        // one.
        bool gone = db.scalar(QStringLiteral("select count(*) from baseinfo where id=?"), { record.id() }).toInt() == 0;
        throw RecordConflict(gone ? RecordConflict::Reason::Deleted : RecordConflict::Reason::Changed);
    }
    transaction.commit();
    // Raised only after the commit, so after a failed save the record still carries the version it
    // was read with.
    record.setVersion(record.version() + 1);
}
