#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class Database;
class PageObjects;
class PageSeal;

// One page as the store keeps it: the object's name, the SHA-256 of its stored (sealed) bytes,
// which the page's row and so the change history carry, and the size of the page's image.
struct StoredPage {
    QString name;
    QString sha256;
    qint64 bytes = 0;
};

// The pages of the personnel file, sealed under the archive's page key, which is kept inside
// the archive itself (so a key change of the archive re-encrypts nothing large). Which engine
// keeps the objects is chosen once, from the connection (open()); above this nothing knows.
class PageStore {
public:
    static std::unique_ptr<PageStore> open(Database& db);
    // Where the connection's engine keeps the sealed objects: the one choice of engine.
    static std::unique_ptr<PageObjects> objectsFor(Database& db);
    PageStore(Database& db, std::unique_ptr<PageObjects> objects);
    ~PageStore();

    // The tables the store needs, for the engine of the connection.
    static QString schema(Database& db);
    // The archive's page key, made when it has none yet (inside the caller's transaction).
    static QByteArray pageKey(Database& db);

    // The name the image would be kept under: the same image always has the same name.
    QString nameOf(const QByteArray& image) const;
    // Keeps a page image; the same image twice is one object. Throws DbError.
    StoredPage put(const QByteArray& image);
    // The same for many pages, sealed on several cores at once.
    QList<StoredPage> putAll(const QList<QByteArray>& images);
    // The image of a page; throws DbError when the object is missing or was altered.
    QByteArray get(const QString& name);
    // The SHA-256 of the bytes stored under the name, empty when there is none.
    QString storedDigest(const QString& name);
    // Makes the pages put so far durable; before the transaction that names them commits.
    void flush();
    // Removes those of the objects that no page names any more (after the removal committed).
    void release(const QStringList& names);
    // The names of the objects that no page names (left by a change that did not commit).
    QStringList unused();

    PageObjects& objects();

    // Copies the sealed objects `to` lacks and `from` has; returns the number of bytes written.
    static qint64 copyMissing(PageObjects& from, PageObjects& to, const QStringList& names);
    // After the rows of an archive were copied to another (of either engine, with the same page
    // key): the objects its pages name, as sealed. Returns the number of bytes written.
    static qint64 copyPages(Database& from, Database& to);
    // The objects the archive's pages name.
    static QStringList namedObjects(Database& db);
    static QString digestOf(const QByteArray& stored);

private:
    Database& m_db;
    std::unique_ptr<PageObjects> m_objects;
    std::unique_ptr<PageSeal> m_seal;
};
