/*
 * Gives callers one statement type whatever database is behind it, by passing each call to the
 * backend it owns. The usual order is bind, then next() until it returns false or run() once, then
 * reset() before the next use. Access by name is built on access by index: the name is looked up
 * first, and an unknown one throws DbError.
 */
#include "db/Statement.h"

#include "db/Connection.h"
#include "db/DbError.h"

Statement::Statement(std::unique_ptr<StatementBackend> backend)
    : m_backend(std::move(backend))
{
}

// Defaulted here and not in the header, because destroying the backend needs its full type.
Statement::~Statement() = default;
// A moved-from statement has no backend left and may only be destroyed or assigned to.
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;

Statement& Statement::bind(int index, const QVariant& value)
{
    m_backend->bind(index, value);
    return *this;
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    QString key = name;
    // Callers may leave out the prefix: "id" is looked up as ":id", while "@id" and "$id" stay as
    // given.
    if (!key.startsWith(QLatin1Char(':')) && !key.startsWith(QLatin1Char('@')) && !key.startsWith(QLatin1Char('$')))
        key.prepend(QLatin1Char(':'));
    int index = m_backend->parameterIndex(key);
    if (index == 0)
        throw DbError(QStringLiteral("no such parameter: %1").arg(name));
    return bind(index, value);
}

Statement& Statement::bindAll(std::initializer_list<QVariant> values)
{
    // The first value goes to parameter 1. Fewer values than parameters leave the rest as they
    // were.
    int index = 1;
    for (const QVariant& value : values)
        bind(index++, value);
    return *this;
}

bool Statement::next()
{
    return m_backend->next();
}

int Statement::run()
{
    // Rows the statement returns are stepped over and dropped; stepping to the end is what
    // completes the change before it is counted.
    while (next()) { }
    return m_backend->changes();
}

void Statement::reset()
{
    m_backend->reset();
}

int Statement::columnCount() const
{
    return m_backend->columnCount();
}

QString Statement::columnName(int column) const
{
    return m_backend->columnName(column);
}

int Statement::columnIndex(const QString& name) const
{
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        // The first match wins when two columns share a name, as can happen in a join.
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return kind(column) == Kind::Null;
}

QString Statement::text(int column) const
{
    return m_backend->text(column);
}

qint64 Statement::integer(int column) const
{
    return m_backend->integer(column);
}

double Statement::real(int column) const
{
    return m_backend->real(column);
}

QByteArray Statement::blob(int column) const
{
    return m_backend->blob(column);
}

Statement::Kind Statement::kind(int column) const
{
    // The two enumerations list the same kinds in the same order.
    return static_cast<Kind>(m_backend->kind(column));
}

QByteArrayView Statement::bytes(int column) const
{
    return m_backend->bytes(column);
}

QVariant Statement::value(int column) const
{
    switch (kind(column)) {
    case Kind::Integer:
        return integer(column);
    case Kind::Real:
        return real(column);
    case Kind::Blob:
        return blob(column);
    case Kind::Null:
        return {};
    case Kind::Text:
        break;
    }
    // Text is returned after the switch, so every path yields a value.
    return text(column);
}

QString Statement::text(const QString& name) const
{
    return text(requireColumn(name));
}

qint64 Statement::integer(const QString& name) const
{
    return integer(requireColumn(name));
}

QByteArray Statement::blob(const QString& name) const
{
    return blob(requireColumn(name));
}

QVariant Statement::value(const QString& name) const
{
    return value(requireColumn(name));
}

int Statement::requireColumn(const QString& name) const
{
    // Searches the columns again on each call, so a loop over many rows is cheaper with an index
    // fetched once.
    int index = columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("no such column: %1").arg(name));
    return index;
}
