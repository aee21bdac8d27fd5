#include "db/Statement.h"

#include "db/DbError.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), utf8.size() + 1, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(message, rc);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            QByteArray text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        default: {
            QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    check(rc);
    return *this;
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    QByteArray key = name.toUtf8();
    if (!key.startsWith(':') && !key.startsWith('@') && !key.startsWith('$'))
        key.prepend(':');
    int index = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (index == 0)
        throw DbError(QStringLiteral("no such parameter: %1").arg(name));
    return bind(index, value);
}

Statement& Statement::bindAll(std::initializer_list<QVariant> values)
{
    int index = 1;
    for (const QVariant& value : values)
        bind(index++, value);
    return *this;
}

bool Statement::next()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw DbError(message, rc);
}

int Statement::run()
{
    while (next()) {
    }
    return sqlite3_changes(m_db);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString& name) const
{
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    auto data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArray Statement::blob(int column) const
{
    auto data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

Statement::Kind Statement::kind(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_BLOB:
        return Kind::Blob;
    case SQLITE_NULL:
        return Kind::Null;
    default:
        return Kind::Text;
    }
}

QByteArrayView Statement::bytes(int column) const
{
    // The text or blob must be asked for before its length, as SQLite documents.
    const void* data = kind(column) == Kind::Blob ? sqlite3_column_blob(m_stmt, column)
                                                  : static_cast<const void*>(sqlite3_column_text(m_stmt, column));
    return data ? QByteArrayView(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column))
                : QByteArrayView();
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

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

int Statement::requireColumn(const QString& name) const
{
    int index = columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("no such column: %1").arg(name));
    return index;
}
