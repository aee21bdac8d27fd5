#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>

// What one engine does for Database and Statement. Only src/db sees these; everything above
// speaks through Database, Statement and Dialect.
class StatementBackend {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    virtual ~StatementBackend() = default;
    virtual void bind(int index, const QVariant& value) = 0;
    // 0 when the statement has no parameter of that name.
    virtual int parameterIndex(const QString& name) const = 0;
    virtual bool next() = 0;
    virtual int changes() const = 0;
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual Kind kind(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QByteArray blob(int column) const = 0;
    virtual QByteArrayView bytes(int column) const = 0;
};

class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;
    virtual std::unique_ptr<StatementBackend> prepare(const QString& sql) = 0;
    virtual void executeScript(const QString& sql) = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual bool inTransaction() const = 0;
    virtual bool hasActiveStatements() const = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};
