#pragma once

#include "db/PageObjects.h"

class Database;

// The page store of an archive on a server: the sealed objects in a table of the database
// (page_object), written in the transaction of the change that adds them.
class PageTable : public PageObjects {
public:
    explicit PageTable(Database& db);

    bool contains(const QString& name) override;
    std::optional<QByteArray> read(const QString& name) override;
    void write(const QString& name, const QByteArray& sealed) override;
    void flush() override;
    void remove(const QString& name) override;
    QStringList names() override;

private:
    Database& m_db;
};
