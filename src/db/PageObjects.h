#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Where one engine keeps the sealed objects of the page store: files in a folder beside the
// archive file, or a table of the server's database. The bytes are sealed already (PageSeal);
// this layer only keeps them.
class PageObjects {
public:
    virtual ~PageObjects() = default;
    virtual bool contains(const QString& name) = 0;
    // The stored bytes, or nothing when there is no such object.
    virtual std::optional<QByteArray> read(const QString& name) = 0;
    // Keeps the bytes under the name; an object of that name is left as it is. Throws DbError.
    virtual void write(const QString& name, const QByteArray& sealed) = 0;
    // Makes what was written durable; called before the transaction that names it commits.
    virtual void flush() = 0;
    virtual void remove(const QString& name) = 0;
    virtual QStringList names() = 0;
};
