#pragma once

#include <QList>
#include <QString>

class Database;

// One city of the postcode and area-code table; id is the row key the windows keep hidden.
struct PostcodeRow {
    qint64 id = 0;
    QString province;
    QString city;
    QString telId;
    QString postId;
};

// The columns a search can look in, in the order of the window's condition list.
enum class PostcodeColumn { Province, City, AreaCode, Postcode };

// Reads and changes ybqh. Rows are addressed by id, never by their texts.
class PostcodeTable {
public:
    explicit PostcodeTable(Database& db);

    QList<PostcodeRow> all();
    // Rows whose column contains text (an empty text matches every row).
    QList<PostcodeRow> search(PostcodeColumn column, const QString& text);
    PostcodeRow find(qint64 id);

    // Whether a row other than exceptId already has this province and city.
    bool pairTaken(const QString& province, const QString& city, qint64 exceptId = 0);

    // Stores the row and returns it with its new id.
    PostcodeRow add(const PostcodeRow& row);
    void update(const PostcodeRow& row);
    void remove(qint64 id);

private:
    QList<PostcodeRow> read(const QString& sql, const QString& value = {});

    Database& m_db;
};
