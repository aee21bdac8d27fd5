#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A connection of the baselines' own to an archive file, through the engine's C API alone: what
// the program's code is measured against when the command line's millisecond timer is too coarse
// or the rows go straight into another library.
class RawSqlite {
public:
    // Opens the file read-only with its key; throws std::runtime_error.
    RawSqlite(const QString& file, const QString& key);
    ~RawSqlite();
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // A statement of its own: stepped with next(), its columns read as UTF-8 text.
    class Query {
    public:
        Query(RawSqlite& connection, const QString& sql);
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        bool next();
        int columnCount() const;
        // The column's text, "" for a null.
        const char* text(int column) const;
        bool isNull(int column) const;

    private:
        sqlite3_stmt* m_statement = nullptr;
    };

private:
    sqlite3* m_handle = nullptr;
};
