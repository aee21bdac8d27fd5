#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

class StatementBackend;

// A prepared statement. Values are always bound; columns are read by index or by name
// (names match without regard to case, as in SQL).
class Statement {
public:
    explicit Statement(std::unique_ptr<StatementBackend> backend);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Index counts from 1, as SQL does. A null QVariant binds NULL.
    Statement& bind(int index, const QVariant& value);
    Statement& bind(const QString& name, const QVariant& value);
    Statement& bindAll(std::initializer_list<QVariant> values);

    // Steps once; true while a row is available.
    bool next();
    // Steps to the end; returns the rows changed.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const;

    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    QVariant value(int column) const;

    // The stored kind of a column's value in the current row, and its bytes as stored (text
    // as UTF-8), valid until the next step; for readers that keep values without converting.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int column) const;
    QByteArrayView bytes(int column) const;

    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    QByteArray blob(const QString& name) const;
    QVariant value(const QString& name) const;

private:
    int requireColumn(const QString& name) const;

    std::unique_ptr<StatementBackend> m_backend;
};
