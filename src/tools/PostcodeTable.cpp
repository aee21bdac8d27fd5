/*
 * Keeps the postcode and area-code rows of the table ybqh: lists, searches, checks for duplicates
 * and changes single rows by id. Reading goes through one shared select list, whose column
 * positions must match the field order of PostcodeRow. Nothing is cached, so a caller sees a
 * change only after reading again.
 */
#include "tools/PostcodeTable.h"

#include "db/Database.h"

namespace {

// The column order counts: read() and find() take columns 0 to 4 by position.
const QString kSelect = QStringLiteral("select id, province, city, tel_id, post_id from ybqh");

// A column name cannot be a bound parameter, so it is put into the SQL from this fixed set of
// literals.
QString columnName(PostcodeColumn column)
{
    switch (column) {
    case PostcodeColumn::Province:
        return QStringLiteral("province");
    case PostcodeColumn::City:
        return QStringLiteral("city");
    case PostcodeColumn::AreaCode:
        return QStringLiteral("tel_id");
    case PostcodeColumn::Postcode:
        return QStringLiteral("post_id");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("province");
}

} // namespace

PostcodeTable::PostcodeTable(Database& db)
    : m_db(db)
{
}

QList<PostcodeRow> PostcodeTable::all()
{
    return read(kSelect + QStringLiteral(" order by id"));
}

QList<PostcodeRow> PostcodeTable::search(PostcodeColumn column, const QString& text)
{
    // The text "12" is bound as "%12%", so it matches anywhere in the column.
    return read(kSelect + QStringLiteral(" where ") + columnName(column) + QStringLiteral(" like ? order by id"),
        QLatin1Char('%') + text + QLatin1Char('%'));
}

PostcodeRow PostcodeTable::find(qint64 id)
{
    Statement query = m_db.prepare(kSelect + QStringLiteral(" where id = ?"));
    query.bind(1, id);
    PostcodeRow row;
    // When no row has the id, the default row with id 0 is returned.
    if (query.next())
        row = { query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4) };
    return row;
}

bool PostcodeTable::pairTaken(const QString& province, const QString& city, qint64 exceptId)
{
    return m_db.scalar(QStringLiteral("select count(province) from ybqh where province = ? and city = ? and id <> ?"),
                   { province, city, exceptId })
               .toInt()
        > 0;
}

PostcodeRow PostcodeTable::add(const PostcodeRow& row)
{
    m_db.execute(QStringLiteral("insert into ybqh (province, city, tel_id, post_id) values (?, ?, ?, ?)"),
        { row.province, row.city, row.telId, row.postId });
    PostcodeRow stored = row;
    // Must directly follow the insert, as another insert on the connection would change the id.
    stored.id = m_db.lastInsertId();
    return stored;
}

void PostcodeTable::update(const PostcodeRow& row)
{
    m_db.execute(QStringLiteral("update ybqh set province = ?, city = ?, tel_id = ?, post_id = ? where id = ?"),
        { row.province, row.city, row.telId, row.postId, row.id });
}

void PostcodeTable::remove(qint64 id)
{
    m_db.execute(QStringLiteral("delete from ybqh where id = ?"), { id });
}

QList<PostcodeRow> PostcodeTable::read(const QString& sql, const QString& value)
{
    Statement query = m_db.prepare(sql);
    // Only all() leaves the value null, and its SQL has no placeholder; search() passes at least
    // "%%".
    if (!value.isNull())
        query.bind(1, value);
    QList<PostcodeRow> rows;
    while (query.next())
        rows.append({ query.integer(0), query.text(1), query.text(2), query.text(3), query.text(4) });
    return rows;
}
