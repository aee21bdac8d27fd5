/*
 * Turns a module descriptor into the parts of a select: the from clause, the key, the condition
 * and the values to bind. listing() is the base for the rest; search() and due() narrow it with
 * one more condition and set the bound values. due() passes modules that count overdue rows to
 * dueOrOverdue(), which may replace the table with the derived one from markedTable(). Column
 * names and operators are pasted into the SQL text, so they have to come from the descriptor or
 * from comparisons(), while typed input travels as bound values.
 */
#include "subrecords/SubrecordQueries.h"

#include "base/Money.h"
#include "base/TextMatch.h"
#include "base/TextRules.h"
#include "db/Database.h"
#include "records/NumberHolder.h"
#include "subrecords/SubrecordModule.h"

// Only a reference is kept, so the descriptor must outlive this object.
SubrecordQueries::SubrecordQueries(const SubrecordModule& module)
    : m_module(module)
{
}

const QStringList& SubrecordQueries::comparisons()
{
    static const QStringList list { "=", "<", ">", "<=", ">=" };
    return list;
}

GridSource SubrecordQueries::listing() const
{
    const QString& table = m_module.table;
    GridSource source;
    if (!m_module.listFrom.isEmpty())
        source.from = m_module.listFrom;
    else if (m_module.employeeLink)
        source.from = NumberHolder::joined(table);
    else
        source.from = table;
    source.key = m_module.keyColumn();
    source.condition = m_module.listCondition;
    return source;
}

namespace {

QVariant comparedNumber(const SearchItem& item, const QString& text)
{
    if (item.kind == SearchItem::Kind::MoneyCompare) {
        std::optional<qint64> units = Money::parse(text);
        if (!units)
            throw std::invalid_argument("not an amount");
        return *units;
    }
    bool ok = false;
    double number = text.trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    return number;
}

} // namespace

namespace {

// The listing's own condition (if any) and the one a search or due list adds.
void narrow(GridSource& source, const QString& condition)
{
    // The brackets keep an "or" inside either part from reaching past its own condition: "a or b"
    // and "c" become "(a or b) and (c)".
    source.condition
        = source.condition.isEmpty() ? condition : QStringLiteral("(%1) and (%2)").arg(source.condition, condition);
}

} // namespace

GridSource SubrecordQueries::search(const SearchRequest& request) const
{
    if (request.item < 0 || request.item >= m_module.searchItems.size())
        throw std::invalid_argument("no such search item");
    const SearchItem& item = m_module.searchItems[request.item];
    GridSource source;
    QString text = request.text.trimmed();
    switch (item.kind) {
    case SearchItem::Kind::Text: {
        TextMatch match = TextMatch::of(item.column, text, request.exact);
        source.condition = match.condition;
        source.values = match.values;
        break;
    }
    case SearchItem::Kind::DateRange:
        source.condition = item.column + QStringLiteral(" between ? and ?");
        source.values = { toStoredDate(request.from), toStoredDate(request.to) };
        break;
    case SearchItem::Kind::NumberCompare:
    case SearchItem::Kind::MoneyCompare:
        // The operator becomes part of the SQL text and cannot be bound, so only an exact entry of
        // the fixed list is let through.
        if (!comparisons().contains(request.comparison))
            throw std::invalid_argument("no such comparison");
        source.condition = item.column + request.comparison + QLatin1Char('?');
        source.values = { comparedNumber(item, text) };
        break;
    case SearchItem::Kind::Choice:
        if (!item.choices.contains(text))
            throw std::invalid_argument("no such choice");
        source.condition = item.column + QStringLiteral("=?");
        source.values = { text };
        break;
    }
    GridSource listed = listing();
    narrow(listed, source.condition);
    // The module's own condition is fixed SQL without placeholders, so the search's values are the
    // only ones to bind, in the order of its question marks.
    listed.values = source.values;
    return listed;
}

// The table's listed columns with the overdue mark in place of one of them, as a derived
// table under the table's own name, so the listing's qualified columns read it unchanged.
QString SubrecordQueries::markedTable(const QString& dateColumn) const
{
    const QString& table = m_module.table;
    const QString prefix = table + QLatin1Char('.');
    // These two are selected even if the module does not list them, since the outer query joins
    // and identifies rows through them. A repeat from the module's columns is removed below, as a
    // derived table needs distinct names.
    QStringList columns { QStringLiteral("id"), QStringLiteral("BID") };
    for (const ModuleColumn& column : m_module.columns) {
        if (column.field.startsWith(prefix, Qt::CaseInsensitive))
            columns << column.field.mid(prefix.size());
    }
    columns.removeDuplicates();
    const QString& marked = m_module.due->overdueColumn;
    for (QString& column : columns) {
        // Adds two placeholders, first today's date and then the overdue text; dueOrOverdue()
        // binds them in that order. The marked column must therefore be among the module's listed
        // columns of this table.
        if (column.compare(marked, Qt::CaseInsensitive) == 0)
            column = QStringLiteral("case when %1<? then ? else %2 end as %2").arg(dateColumn, marked);
    }
    QString condition
        = m_module.due->condition.isEmpty() ? QString() : QStringLiteral(" where ") + m_module.due->condition;
    return QStringLiteral("(select %1 from %2%3) as %2").arg(columns.join(QLatin1Char(',')), table, condition);
}

GridSource SubrecordQueries::due(int list, const QDate& today, int days) const
{
    if (!m_module.due || list < 0 || list >= m_module.due->lists.size())
        throw std::invalid_argument("no such due list");
    if (m_module.due->includeOverdue)
        return dueOrOverdue(list, today, days);
    GridSource source = listing();
    QString condition = m_module.due->lists[list].column + QStringLiteral(" between ? and ?");
    if (!m_module.due->condition.isEmpty())
        condition += QStringLiteral(" and ") + m_module.due->condition;
    narrow(source, condition);
    // With today 2024-01-15 and 30 days the range runs from 2024-01-15 to 2024-02-14.
    source.values = { toStoredDate(today), toStoredDate(today.addDays(days)) };
    return source;
}

// A list's own setting comes before the shared one; the default list of -1 selects the shared one.
// The result is 0 when the module has no due lists or baseset gives no value.
int SubrecordQueries::duePeriod(Database& db, const SubrecordModule& module, int list)
{
    if (!module.due)
        return 0;
    QString setting = module.due->periodSetting;
    if (list >= 0 && list < module.due->lists.size() && !module.due->lists[list].periodSetting.isEmpty())
        setting = module.due->lists[list].periodSetting;
    QVariant days = db.scalar(QStringLiteral("select %1 from baseset order by id limit 1").arg(setting));
    return days.isValid() ? int(days.toLongLong()) : 0;
}

GridSource SubrecordQueries::dueOrOverdue(int list, const QDate& today, int days) const
{
    const DueReminders& due = *m_module.due;
    const QString& column = due.lists[list].column;
    QString unqualified = column.mid(column.indexOf(QLatin1Char('.')) + 1);
    GridSource source = listing();
    source.values.clear();
    if (!due.overdueColumn.isEmpty()) {
        // The due condition holds inside the derived table, where the column still has its
        // stored value; outside, the marked column shows the mark.
        source.from = QStringLiteral("%1 inner join baseinfo on baseinfo.id=%2")
                          .arg(markedTable(unqualified), NumberHolder::holderId(m_module.numberColumn()));
        // Kept apart from the other values because these placeholders stand in the from clause,
        // ahead of those in the condition.
        source.fromValues = { toStoredDate(today), due.overdueText };
    } else if (!due.condition.isEmpty()) {
        narrow(source, due.condition);
    }
    // There is no lower bound, so past dates count as due. An empty text sorts before every date
    // and would otherwise be listed as overdue, hence the first test.
    narrow(source, QStringLiteral("%1<>'' and %1<=?").arg(column));
    source.values = { toStoredDate(today.addDays(days)) };
    return source;
}
