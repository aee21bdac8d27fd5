/*
 * Replaces one value of a column in every row that holds it and, where the engine captures changes
 * row by row, writes the history entries of those rows itself in one pass. ColumnValues::replace
 * chooses between a plain update and the recorded path. The recorded path calls recordEntries
 * while the rows still hold the old value, then updates them with capture paused, both inside one
 * transaction. recordEntries asks EntryPeople whose record an entry belongs to and how to label
 * it, and seals each entry's hash over the hash of the entry before.
 */
#include "db/ColumnValues.h"

#include "db/ChangeCapture.h"
#include "db/ChangeFields.h"
#include "db/ChangePerson.h"
#include "db/Database.h"
#include "db/Dialect.h"
#include "db/EngineServices.h"
#include "db/RowVersions.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QHash>

namespace {

// Gives the table's own spelling of a column name, matched without regard to case, or an empty
// string when the table has no such column. Because names pass through here, they can later be
// compared with plain ==.
QString spelling(const QStringList& columns, const QString& wanted)
{
    for (const QString& column : columns) {
        if (column.compare(wanted, Qt::CaseInsensitive) == 0)
            return column;
    }
    return {};
}

// A secret column yields its kind with no text, so the value never reaches the history. NULL is
// tested first and stays Null even in a secret column.
ChangeField::Value storedValue(const Statement& row, int column, bool secret)
{
    switch (row.kind(column)) {
    case Statement::Kind::Null:
        return {};
    case Statement::Kind::Integer:
        return { secret ? ChangeField::Kind::Secret : ChangeField::Kind::Integer,
            secret ? QString() : row.text(column) };
    case Statement::Kind::Real:
        return { secret ? ChangeField::Kind::Secret : ChangeField::Kind::Real, secret ? QString() : row.text(column) };
    case Statement::Kind::Blob:
    case Statement::Kind::Text:
        break;
    }
    // A blob is not a value a text column is replaced in; it is kept as the text it reads as.
    return { secret ? ChangeField::Kind::Secret : ChangeField::Kind::Text, secret ? QString() : row.text(column) };
}

// NULL and empty text count as the same nothing, so going from one to the other makes no entry.
bool isEmpty(const ChangeField::Value& value)
{
    return value.kind == ChangeField::Kind::Null || (value.kind == ChangeField::Kind::Text && value.text.isEmpty());
}

// The UTF-8 of a sealed part, a NULL as its mark.
QByteArray sealBytes(const QVariant& value)
{
    return value.isValid() ? value.toString().toUtf8() : QString(ChangeCapture::nullMark()).toUtf8();
}

// Which record an entry belongs to and what it is labelled, as the file's triggers work them
// out (ChangePerson): the label column's value, else the name of the entry's person.
class EntryPeople {
public:
    // The named parameters stand where a trigger would have its column references, so one prepared
    // statement serves all the rows. A table without a number column passes empty strings, for
    // which ChangePerson gives null.
    EntryPeople(Database& db, const QString& table, bool hasNumber)
        : m_expression(ChangePerson::expression({ table, QStringLiteral("U"), QStringLiteral(":rid"),
            hasNumber ? QStringLiteral(":num") : QString(), hasNumber ? QStringLiteral(":old") : QString() }))
        , m_personOf(db.prepare(QStringLiteral("select ") + m_expression))
        , m_nameOf(db.prepare(QStringLiteral("select Name from baseinfo where id=?")))
    {
    }

    QVariant personOf(qint64 rid, const QVariant& number, const QVariant& oldNumber)
    {
        m_personOf.reset();
        for (const auto& [name, value] : { std::pair<QString, QVariant> { QStringLiteral(":rid"), rid },
                 { QStringLiteral(":num"), number }, { QStringLiteral(":old"), oldNumber } }) {
            // Which names occur depends on the table: for baseinfo the expression is :rid alone,
            // for another table without a number column it is null and takes none. Names that are
            // not in the text are left unbound.
            if (m_expression.contains(name))
                m_personOf.bind(name, value);
        }
        return m_personOf.next() && !m_personOf.isNull(0) ? QVariant(m_personOf.integer(0)) : QVariant();
    }

    // A valid label of the row's own wins, even when it is empty text; the person's name is
    // fetched only when the label is NULL or the table has no label column.
    QVariant labelOf(const QVariant& ownLabel, const QVariant& person)
    {
        if (ownLabel.isValid() || !person.isValid())
            return ownLabel;
        auto known = m_names.constFind(person.toLongLong());
        if (known == m_names.constEnd()) {
            m_nameOf.reset();
            m_nameOf.bind(1, person);
            QVariant name = m_nameOf.next() && !m_nameOf.isNull(0) ? QVariant(m_nameOf.text(0)) : QVariant();
            // A person who is not found or has no name is kept as an invalid value, so he too is
            // looked up only once.
            known = m_names.insert(person.toLongLong(), name);
        }
        return *known;
    }

private:
    // Must stay declared before m_personOf: members are initialised in this order, and the
    // statement is prepared from this text.
    QString m_expression;
    Statement m_personOf;
    Statement m_nameOf;
    QHash<qint64, QVariant> m_names;
};

// The entries of the rows that are about to change, chained onto the history as the file's
// triggers chain them: ids counted on from the last, each sealed over the one before
// (ChangeCapture::seal, its parts joined here from bytes made once).
void recordEntries(ChangeCapture& capture, Database& db, const QString& table, const QString& column,
    const QString& from, const QString& to)
{
    const QStringList columns = db.dialect().columns(db, table);
    const QString changed = spelling(columns, column);
    const QString bidColumn = spelling(columns, QStringLiteral("BID"));
    const QString labelColumn = ChangeCapture::labelColumn(table, columns);
    const bool secret = ChangeCapture::isSecret(table, changed);
    const bool replacesBid = !bidColumn.isEmpty() && changed == bidColumn;
    const bool replacesLabel = !labelColumn.isEmpty() && changed == labelColumn;
    const ChangeField::Value after { secret ? ChangeField::Kind::Secret : ChangeField::Kind::Text,
        secret ? QString() : to };

    // Fixes the positions read below: 0 rowid, 1 the changed column, 2 the number, 3 the label. A
    // column the table lacks is read as a literal null so that the others keep their places.
    QStringList read { QStringLiteral("rowid"), changed };
    read << (bidColumn.isEmpty() ? QStringLiteral("null") : bidColumn);
    read << (labelColumn.isEmpty() ? QStringLiteral("null") : labelColumn);
    Statement rows = db.prepare(QStringLiteral("select %1 from %2 where %3=? order by rowid")
                                    .arg(read.join(QStringLiteral(", ")), table, changed));
    rows.bind(1, from);
    EntryPeople people(db, table, !bidColumn.isEmpty());
    Statement insert = db.prepare(
        QStringLiteral("insert into change_history (at, operator, host, kind, grp, tbl, action, id, rid, bid, label, "
                       "fields, pid, prev, hash) values (?, ?, ?, ?, ?, ?, 'U', ?, ?, ?, ?, ?, ?, ?, ?)"));

    // The id is part of the sealed bytes, so it has to be known before the insert; an empty
    // history starts at 1.
    qint64 id = db.scalar(QStringLiteral("select ifnull(max(id), 0) + 1 from change_history")).toLongLong();
    QByteArray previous = ChangeCapture::lastHash(db).toLatin1();
    ChangeCapture::Stamp stamp;
    QByteArray shared; // at … tbl, between the id and the row's key
    ChangeField::Value lastBefore;
    QString fields;
    const char separator = 0x1f;
    while (rows.next()) {
        const ChangeField::Value before = storedValue(rows, 1, secret);
        if ((isEmpty(before) && isEmpty(after)) || (before.kind == after.kind && before.text == after.text))
            continue;
        // The stamp is taken at the first row that needs an entry and then serves all of them. The
        // shared part starts and ends with a separator, so it joins directly between the id and
        // the row's key.
        if (shared.isEmpty()) {
            stamp = capture.stamp(id);
            for (const QString& part :
                { stamp.at, stamp.operatorName, stamp.host, stamp.kind, QString::number(stamp.group), table })
                shared += separator + part.toUtf8();
            shared += separator;
        }
        // The encoded change is made again only when the stored value differs in kind or text from
        // that of the last entry.
        if (fields.isEmpty() || before.kind != lastBefore.kind || before.text != lastBefore.text) {
            fields = ChangeFields::encodeOne({ changed, before, after });
            lastBefore = before;
        }
        // The update has not run yet, so when the number itself is replaced, the entry takes the
        // new number from the argument, not from the row.
        const QVariant bid = bidColumn.isEmpty() ? QVariant()
            : replacesBid                        ? QVariant(to)
            : rows.isNull(2)                     ? QVariant()
                                                 : QVariant(rows.text(2));
        const QVariant ownLabel = replacesLabel ? QVariant(to) : rows.isNull(3) ? QVariant() : QVariant(rows.text(3));
        const qint64 rid = rows.integer(0);
        // The number still in the row. When 0012 is replaced by 0034, bid is 0034 and oldBid 0012,
        // so the holder of 0034 is looked for first; when another column changes, both are equal
        // and the person last written for comes first.
        const QVariant oldBid = bidColumn.isEmpty() || rows.isNull(2) ? QVariant() : QVariant(rows.text(2));
        const QVariant person = people.personOf(rid, bid, oldBid);
        const QVariant label = people.labelOf(ownLabel, person);

        QByteArray sealed = previous;
        // The order of the parts is fixed by the seal: previous hash, id, shared part, row key,
        // number, label, action, fields. Any change here gives a different hash for the same
        // entry.
        sealed += separator + QByteArray::number(id) + shared + QByteArray::number(rid);
        sealed += separator + sealBytes(bid) + separator + sealBytes(label) + separator + 'U' + separator
            + fields.toUtf8();
        // An entry with a person seals it last (entries from before it was kept have none).
        if (person.isValid())
            sealed += separator + QByteArray::number(person.toLongLong());
        const QByteArray hash = QCryptographicHash::hash(sealed, QCryptographicHash::Sha256).toHex();

        insert.reset();
        insert.bindAll({ stamp.at, stamp.operatorName, stamp.host, stamp.kind, stamp.group, table });
        // The action is a literal in the statement, so the parameters run on from the six bound
        // above: 7 is the id and 14 the hash.
        insert.bind(7, id);
        insert.bind(8, rid);
        insert.bind(9, bid);
        insert.bind(10, label);
        insert.bind(11, fields);
        insert.bind(12, person);
        insert.bind(13, QString::fromLatin1(previous));
        insert.bind(14, QString::fromLatin1(hash));
        insert.run();
        // Only a written entry moves the chain and the id on; a skipped row leaves no gap in
        // either.
        previous = hash;
        ++id;
    }
}

} // namespace

int ColumnValues::replace(
    Database& db, const QString& table, const QString& column, const QString& from, const QString& to)
{
    // The new value is bound first and the old one second, the reverse of the order of this
    // method's parameters.
    const QString update
        = QStringLiteral("update %1 set %2=?%3 where %2=?").arg(table, column, RowVersions::countedIn(table));
    ChangeCapture* capture = ChangeCapture::of(db);
    // The plain update is enough when the engine does not capture row by row, nothing captures,
    // capture is paused, or the table is not recorded.
    if (!db.engine().capturesRowByRow() || !capture || capture->paused()
        || !ChangeCapture::recordedTables().contains(table))
        return db.execute(update, { to, from });
    Transaction transaction(db);
    // Has to come before the update: the rows are found by the old value, which none of them would
    // hold afterwards.
    recordEntries(*capture, db, table, column, from, to);
    int changed = 0;
    {
        // Recorded above: the triggers would write each entry a second time.
        ChangePause pause(db);
        changed = db.execute(update, { to, from });
    }
    transaction.commit();
    return changed;
}
