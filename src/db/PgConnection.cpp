/*
 * Runs the data layer's statements on a PostgreSQL server through libpq. PgConnection translates
 * each SQL text, prepares it on the server and caches the result by that text; PgStatement binds
 * values, sends them at the first next() and then reads from the rows fetched. Both go through the
 * connection's send(), and a session number tells a statement when its prepared name belongs to a
 * session that has ended. A statement is used in the order bind, next, read, and needs reset()
 * before it can run again.
 */
#include "db/PgConnection.h"
#include "db/PgResult.h"

#include "db/DbError.h"
#include "db/ServerSql.h"

#include <QDate>
#include <QFile>
#include <cmath>
#include <memory>

// The schema lives in the core library's resources, which a static library must pull in.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(db);
}

namespace {

// Type numbers of the server's built-in types (pg_type.oid; fixed since long).
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

// Every name of the schema as written there, by its lower-case form: a "select *" names its
// columns in the server's lower case, and callers look columns up by the schema's spelling.
const QHash<QString, QString>& schemaSpelling()
{
    // Built once, at the first call. If the schema cannot be read the map stays empty, and names
    // then appear as the server gives them.
    static const QHash<QString, QString> spelling = [] {
        initSchemaResource();
        QHash<QString, QString> names;
        QFile schema(QStringLiteral(":/db/schema.sql"));
        if (schema.open(QIODevice::ReadOnly)) {
            const ServerSql words = ServerSql::translate(QString::fromUtf8(schema.readAll()));
            names = words.spelling;
        }
        return names;
    }();
    return spelling;
}

QString spelt(const QHash<QString, QString>& statementSpelling, const QString& name)
{
    // The statement's own spelling comes before the schema's, and a name found in neither is
    // returned unchanged.
    auto found = statementSpelling.constFind(name);
    if (found != statementSpelling.constEnd())
        return found.value();
    return schemaSpelling().value(name, name);
}

using Result = PgResult;

// Throws the server's own message unless the result is one of the good kinds.
Result checked(PGresult* raw, PGconn* connection)
{
    // The result takes over raw, so it is freed even when an error is thrown below. A null raw
    // carries no message of its own, so the connection is asked.
    Result result(raw);
    if (!result)
        throw DbError(pgConnectionError(connection));
    ExecStatusType status = PQresultStatus(result.get());
    // An empty query counts as success, so a script holding nothing but comments raises no error.
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return result;
    // The server's own words, without its severity and the lines that say where it happened.
    QString message = QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)).trimmed();
    // Errors made by the client library itself, such as a lost connection, have no primary field;
    // the full text stands in.
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
    // A lock not had within the wait (lock_timeout): another clerk's write holds it.
    if (qstrcmp(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE), "55P03") == 0)
        message = QStringLiteral("其他操作员正在保存，请稍后再试。");
    throw DbError(message.isEmpty() ? pgConnectionError(connection) : message);
}

// Lets execute() tell where an empty text has to be sent as null.
bool isNumber(Oid type)
{
    return type == kInt2 || type == kInt4 || type == kInt8 || type == kFloat4 || type == kFloat8 || type == kNumeric;
}

// One statement with its values and its current row. The constructor prepares the text at once, so
// an error in the SQL shows there and not at the first next(). Parameters start as null, and one
// that is not bound is sent so.
class PgStatement : public StatementBackend {
public:
    PgStatement(PgConnection& connection, const QString& sql)
        : m_connection(connection)
        , m_sql(sql)
        , m_session(connection.session())
        , m_prepared(connection.prepared(sql))
        , m_values(m_prepared->parameterTypes.size())
        , m_isNull(m_prepared->parameterTypes.size(), true)
    {
    }

    void bind(int index, const QVariant& value) override
    {
        // Parameters count from 1. A name unknown to parameterIndex() gives 0 and is refused here.
        if (index < 1 || index > int(m_values.size()))
            throw DbError(QStringLiteral("参数序号超出范围：%1").arg(index));
        const int at = index - 1;
        m_isNull[at] = !value.isValid() || value.isNull();
        if (m_isNull[at]) {
            m_values[at].clear();
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // A bool goes the same way, as 1 or 0.
            m_values[at] = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            // A whole double goes to a whole-number column as a whole number.
            const double number = value.toDouble();
            // 3.0 is sent as "3" and 2.5 as "2.5". Below 9e15 a double holds each whole number
            // exactly, so the conversion to an integer loses nothing; 17 digits bring any other
            // double back unchanged.
            const bool whole = std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9e15;
            m_values[at] = whole ? QByteArray::number(qint64(number)) : QByteArray::number(number, 'g', 17);
            break;
        }
        case QMetaType::QByteArray:
            m_values[at] = value.toByteArray();
            break;
        case QMetaType::QDate:
            m_values[at] = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            break;
        default:
            m_values[at] = value.toString().toUtf8();
            // The server keeps no NUL in a text; cutting the text there would lose the rest.
            if (m_values[at].contains('\0') && m_prepared->parameterTypes[at] != kBytea)
                throw DbError(QStringLiteral("文字中含有空字符（U+0000），数据库服务器不能保存这样的文字。"));
            break;
        }
    }

    int parameterIndex(const QString& name) const override
    {
        // Gives 0 for an unknown name, which is no valid position.
        return m_prepared->parameterNames.value(name);
    }

    bool next() override
    {
        // The statement runs here, at the first call after construction or reset(). A write
        // therefore has no effect until next() is called, though it returns false.
        if (!m_result)
            execute();
        // The row starts at -1. With two rows the calls give true, true, false; further calls stay
        // false and do not run the statement again.
        if (m_row + 1 >= PQntuples(m_result.get()))
            return false;
        ++m_row;
        // The cache is keyed by column alone, so bytes of the previous row would otherwise be
        // returned for this one.
        m_blobs.clear();
        return true;
    }

    int changes() const override
    {
        return m_changes;
    }

    void reset() override
    {
        // Dropping the result is what makes the next next() run the statement again. Bound values
        // do not survive: each parameter is null until bound anew.
        m_result.reset();
        m_row = -1;
        m_blobs.clear();
        std::fill(m_isNull.begin(), m_isNull.end(), true);
    }

    int columnCount() const override
    {
        // Before the statement has run, the columns come from the description made at preparation.
        return m_result ? PQnfields(m_result.get()) : int(m_prepared->columns.size());
    }

    QString columnName(int column) const override
    {
        if (!m_result)
            return m_prepared->columns.value(column);
        return spelt(m_prepared->spelling, QString::fromUtf8(PQfname(m_result.get(), column)));
    }

    Kind kind(int column) const override
    {
        if (isNull(column))
            return Kind::Null;
        switch (PQftype(m_result.get(), column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return Kind::Integer;
        case kFloat4:
        case kFloat8:
            return Kind::Real;
        case kNumeric: {
            // Sums of whole numbers come back as numeric; they are whole numbers still.
            QByteArrayView digits(PQgetvalue(m_result.get(), m_row, column));
            // "42" is Integer, "42.50" is Real, and the letter N catches "NaN".
            return digits.contains('.') || digits.contains('e') || digits.contains('N') ? Kind::Real : Kind::Integer;
        }
        case kBytea:
            return Kind::Blob;
        default:
            return Kind::Text;
        }
    }

    QString text(int column) const override
    {
        if (isNull(column))
            return {};
        // Bytes are unescaped first and then read as UTF-8; otherwise the caller would see the
        // server's escaped form.
        if (PQftype(m_result.get(), column) == kBytea)
            return QString::fromUtf8(blob(column));
        // The server writes a bool as "t" or "f"; this turns it into "1" or "0".
        if (PQftype(m_result.get(), column) == kBool)
            return QString::number(integer(column));
        return QString::fromUtf8(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
    }

    qint64 integer(int column) const override
    {
        if (isNull(column))
            return 0;
        const char* value = PQgetvalue(m_result.get(), m_row, column);
        switch (PQftype(m_result.get(), column)) {
        case kBool:
            return value[0] == 't' ? 1 : 0;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            // The fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
            return qint64(QByteArray(value).toDouble());
        default:
            break;
        }
        // Text that starts with digits reads as those digits, as the file engine reads it.
        return leadingInteger(QByteArrayView(value, PQgetlength(m_result.get(), m_row, column)));
    }

    double real(int column) const override
    {
        if (isNull(column))
            return 0;
        bool ok = false;
        double value = QByteArray(PQgetvalue(m_result.get(), m_row, column)).toDouble(&ok);
        // A text that is not wholly a number gives 0, unlike integer(), which accepts leading
        // digits.
        return ok ? value : 0;
    }

    QByteArray blob(int column) const override
    {
        if (isNull(column))
            return {};
        if (PQftype(m_result.get(), column) != kBytea)
            return QByteArray(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
        return unescapedBlob(column);
    }

    // Gives a view without copying. It points into the result or the cache of unescaped bytes, so
    // it must not be used after the next row is fetched, after reset() or after the statement is
    // gone.
    QByteArrayView bytes(int column) const override
    {
        if (isNull(column))
            return {};
        if (PQftype(m_result.get(), column) == kBytea) {
            const QByteArray& stored = unescapedBlob(column);
            return QByteArrayView(stored);
        }
        return QByteArrayView(PQgetvalue(m_result.get(), m_row, column), PQgetlength(m_result.get(), m_row, column));
    }

private:
    bool isNull(int column) const
    {
        // Also true before the first row, so a value read too early comes back empty instead of
        // asking libpq for row -1.
        return !m_result || m_row < 0 || PQgetisnull(m_result.get(), m_row, column);
    }

    static qint64 leadingInteger(QByteArrayView text)
    {
        // " -12abc" skips the space, takes "-12" and gives -12. "abc" leaves nothing to convert
        // and gives 0, as does a number too large for 64 bits.
        qsizetype end = 0;
        while (end < text.size() && (text[end] == ' '))
            ++end;
        qsizetype start = end;
        if (end < text.size() && (text[end] == '-' || text[end] == '+'))
            ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        bool ok = false;
        qint64 value = QByteArray(text.data() + start, end - start).toLongLong(&ok);
        return ok ? value : 0;
    }

    const QByteArray& unescapedBlob(int column) const
    {
        // Results arrive as text, so a bytea value has to be unescaped. The bytes are kept for the
        // current row, and reading the same column again costs nothing.
        auto found = m_blobs.find(column);
        if (found != m_blobs.end())
            return found.value();
        size_t length = 0;
        unsigned char* raw = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), m_row, column)), &length);
        QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(length));
        // libpq allocated this buffer, so libpq has to free it; the bytes were copied just above.
        PQfreemem(raw);
        return m_blobs.insert(column, bytes).value();
    }

    // Sends the bound values, wraps a lone write in its own transaction, and leaves the result,
    // the row position and the number of changes for the readers.
    void execute()
    {
        const int count = int(m_values.size());
        std::vector<const char*> values(count);
        std::vector<int> lengths(count);
        std::vector<int> formats(count);
        for (int i = 0; i < count; ++i) {
            // An empty text where the server expects a number is no number (the file would keep
            // the empty text, which reads back as nothing all the same).
            if (!m_isNull[i] && m_values[i].isEmpty() && isNumber(m_prepared->parameterTypes[i]))
                m_isNull[i] = true;
            // These pointers lead into m_values, which must stay unchanged until the send is over.
            values[i] = m_isNull[i] ? nullptr : m_values[i].constData();
            // Lengths matter for binary values; a text value is read up to its closing NUL.
            lengths[i] = int(m_values[i].size());
            // A photograph goes as its bytes; everything else as text the server parses.
            formats[i] = m_prepared->parameterTypes[i] == kBytea ? 1 : 0;
        }
        PGconn* connection = m_connection.handle();
        // A lone write is a transaction of its own, so that a dropped connection can be answered.
        const bool ownTransaction = isWrite() && !m_connection.inTransaction();
        if (ownTransaction)
            runCommand("begin");
        try {
            m_result = send(values, lengths, formats);
            if (ownTransaction)
                runCommand("commit");
        } catch (...) {
            // Also after a dropped connection: the rollback lets the new session be used again.
            if (ownTransaction) {
                // An error in the rollback is swallowed so that the caller gets the first one,
                // which tells what went wrong.
                try {
                    runCommand("rollback");
                } catch (...) {
                }
            }
            throw;
        }
        m_row = -1;
        const char* tuples = PQcmdTuples(m_result.get());
        // The server reports the count as text: "3" gives 3, and a command without a count gives
        // an empty text and so 0.
        m_changes = tuples && *tuples ? QByteArray(tuples).toInt() : 0;
        // An empty name marks a command or schema change. The list of tables with an id may have
        // been read again between preparing and running it, so it is forgotten once more.
        if (m_prepared->name.isEmpty())
            m_connection.schemaChanged();
        if (m_prepared->returnsInsertedId) {
            // The id was asked for on the program's behalf; the caller sees no rows.
            int rows = PQntuples(m_result.get());
            // An insert of several rows keeps the id of the last one: 7, 8, 9 gives 9. When no row
            // went in, the earlier id stays.
            if (rows > 0)
                m_connection.setLastInsertId(QByteArray(PQgetvalue(m_result.get(), rows - 1, 0)).toLongLong());
            // Replaces the returned ids with an empty result, so next() gives false as for any
            // other insert.
            m_result = checked(PQmakeEmptyPGresult(connection, PGRES_COMMAND_OK), connection);
        }
    }

    bool isWrite() const
    {
        // Commands such as "begin" run without a name and must not be wrapped in another
        // transaction.
        if (m_prepared->name.isEmpty())
            return false;
        const QString word = m_prepared->text.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        return word == QLatin1String("insert") || word == QLatin1String("update") || word == QLatin1String("delete");
    }

    Result send(std::vector<const char*>& values, std::vector<int>& lengths, std::vector<int>& formats)
    {
        const int count = int(values.size());
        // The name and text are read from m_prepared inside the function, so a statement prepared
        // again for a new session is run under its new name.
        PGresult* raw = m_connection.send(m_prepared->text, [&](PGconn* connection) {
            // Prepared in a session that has ended (a dropped connection): prepared again.
            if (m_session != m_connection.session()) {
                m_prepared = m_connection.prepared(m_sql);
                m_session = m_connection.session();
            }
            return m_prepared->name.isEmpty() ? PQexecParams(connection, m_prepared->text.toUtf8().constData(), count,
                       nullptr, values.data(), lengths.data(), formats.data(), 0)
                                              : PQexecPrepared(connection, m_prepared->name.constData(), count,
                                                  values.data(), lengths.data(), formats.data(), 0);
        });
        // No result from send() is taken as a command that succeeded without rows.
        if (!raw)
            raw = PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK);
        return checked(raw, m_connection.handle());
    }

    void runCommand(const char* command)
    {
        PGresult* raw = m_connection.send(
            QString::fromLatin1(command), [command](PGconn* connection) { return PQexec(connection, command); });
        if (raw)
            checked(raw, m_connection.handle());
    }

    // The order of these members matters: the constructor sizes m_values and m_isNull from
    // m_prepared, so that has to be declared before them. m_session comes earlier still, so a
    // session that changes during preparation is noticed at the next send.
    PgConnection& m_connection;
    QString m_sql;
    quint64 m_session;
    std::shared_ptr<const PgConnection::Prepared> m_prepared;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_isNull;
    Result m_result;
    int m_row = -1;
    int m_changes = 0;
    // Mutable because the const readers fill it when a value is first asked for.
    mutable QHash<int, QByteArray> m_blobs;
};

} // namespace

PgConnection::PgConnection(PGconn* connection)
    : m_connection(connection)
{
    // The server's notes ("already exists, skipping") are not the clerk's business.
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
    listen();
}

PgConnection::~PgConnection()
{
    close();
}

PGconn* PgConnection::handle() const
{
    // Throws after close(), so a null pointer does not reach libpq from callers of this method.
    if (!m_connection)
        throw DbError(QStringLiteral("数据库连接已关闭"));
    return m_connection;
}

std::shared_ptr<const PgConnection::Prepared> PgConnection::prepared(const QString& sql)
{
    // The key is the exact SQL text; the same statement with different spacing is prepared
    // separately.
    auto found = m_prepared.constFind(sql);
    if (found != m_prepared.constEnd())
        return found.value();

    ServerSql translated = ServerSql::translate(sql);
    auto prepared = std::make_shared<Prepared>();
    prepared->parameterNames = translated.parameterNames;
    prepared->spelling = translated.spelling;
    prepared->text = translated.text;
    // The server does not report a new id by itself, so an insert asks for it: "insert into t (a)
    // values ($1)" gains " returning id". A table without that column would reject it, and a
    // returning clause of the caller's own is left alone.
    if (!translated.insertTable.isEmpty() && !translated.hasReturning && hasIdColumn(translated.insertTable)) {
        prepared->text += QStringLiteral(" returning id");
        prepared->returnsInsertedId = true;
    }
    if (!translated.cacheable) {
        // Commands and schema changes take no values and run by their text.
        if (translated.parameterCount > 0)
            throw DbError(QStringLiteral("命令语句不能带参数：%1").arg(sql));
        schemaChanged();
        // Returned without a name and without entering the cache. Its parameter list is empty, so
        // a later bind() throws.
        return prepared;
    }
    // The counter gives names such as s1 and s2, keeping statements apart on the server.
    prepared->name = "s" + QByteArray::number(++m_preparedCount);
    const QByteArray name = prepared->name;
    const QByteArray text = prepared->text.toUtf8();
    // No parameter types are given, so the server works them out from the SQL.
    checked(
        send(sql, [&](PGconn* c) { return PQprepare(c, name.constData(), text.constData(), 0, nullptr); }), handle());
    Result description
        = checked(send(sql, [&](PGconn* c) { return PQdescribePrepared(c, name.constData()); }), handle());
    // These types decide later which values go as bytes and where an empty text becomes null.
    prepared->parameterTypes.resize(PQnparams(description.get()));
    for (int i = 0; i < int(prepared->parameterTypes.size()); ++i)
        prepared->parameterTypes[i] = PQparamtype(description.get(), i);
    for (int i = 0; i < PQnfields(description.get()); ++i) {
        prepared->columns << spelt(prepared->spelling, QString::fromUtf8(PQfname(description.get(), i)));
    }
    // Stored after both steps have succeeded, so a statement the server refused is not found in
    // the cache.
    m_prepared.insert(sql, prepared);
    return prepared;
}

void PgConnection::setLastInsertId(qint64 id)
{
    m_lastInsertId = id;
}

void PgConnection::schemaChanged()
{
    // Makes hasIdColumn() read the list from the server again when it is next needed.
    m_tablesKnown = false;
    m_tablesWithId.clear();
}

bool PgConnection::hasIdColumn(const QString& table)
{
    if (!m_tablesKnown) {
        // One query covers all ordinary and partitioned tables that are visible without a schema
        // prefix, which spares a round trip for each table inserted into.
        const char* query = "select lower(c.relname) from pg_attribute a join pg_class c on c.oid=a.attrelid "
                            "where a.attname='id' and not a.attisdropped and c.relkind in ('r','p') "
                            "and pg_table_is_visible(c.oid)";
        Result result
            = checked(send(QString::fromLatin1(query), [query](PGconn* c) { return PQexec(c, query); }), handle());
        for (int row = 0; row < PQntuples(result.get()); ++row)
            m_tablesWithId.insert(QString::fromUtf8(PQgetvalue(result.get(), row, 0)));
        m_tablesKnown = true;
    }
    // The set holds lower-case names, so the table has to be given in lower case.
    return m_tablesWithId.contains(table);
}

std::unique_ptr<StatementBackend> PgConnection::prepare(const QString& sql)
{
    // The statement keeps a reference to this connection and must not outlive it.
    return std::make_unique<PgStatement>(*this, sql);
}

void PgConnection::executeScript(const QString& sql)
{
    // A script may create or drop tables, so what is known about them is forgotten before it runs.
    schemaChanged();
    // Several statements in one simple query run as one unit unless they say otherwise.
    const QByteArray text = sql.toUtf8();
    // PQexec returns the result of the last statement it ran. An error stops the script there, so
    // checking this one result is enough.
    PGresult* raw = send(sql, [&text](PGconn* c) { return PQexec(c, text.constData()); });
    if (raw)
        checked(raw, handle());
}

qint64 PgConnection::lastInsertId() const
{
    return m_lastInsertId;
}

bool PgConnection::inTransaction() const
{
    // Cut off inside a transaction: open for the caller until it rolls back.
    if (m_lostTransaction)
        return true;
    // On a broken link libpq reports the transaction state as unknown, which is not idle; the
    // remembered state answers instead.
    if (m_connection && PQstatus(m_connection) == CONNECTION_BAD)
        return m_wasInTransaction;
    // A transaction in which a statement failed still counts as open, because it needs a rollback.
    return m_connection && PQtransactionStatus(m_connection) != PQTRANS_IDLE;
}

bool PgConnection::hasActiveStatements() const
{
    // Every result is read whole when a statement runs; nothing stays open on the server.
    return false;
}

void PgConnection::close()
{
    // A second call does nothing, so the destructor can follow an explicit close().
    if (!m_connection)
        return;
    // Works on a copy, so a callback that changes the list of watchers does not disturb the loop.
    // They are told while the connection still exists, before PQfinish() ends it.
    const auto watchers = m_watchers;
    for (const auto& [id, watcher] : watchers) {
        if (watcher.closing)
            watcher.closing();
    }
    m_watchers.clear();
    PQfinish(m_connection);
    m_connection = nullptr;
    // Prepared names end with the session, so the cached entries would be of no use.
    m_prepared.clear();
}

bool PgConnection::isOpen() const
{
    // Only the pointer is tested: a link the server has dropped still counts as open.
    return m_connection != nullptr;
}
