#pragma once

#include <QList>
#include <QString>

// Administrative division codes and names, sorted by code for searching by halving.
class RegionCodeTable {
public:
    struct Entry {
        QString RegionCode;
        QString RegionStr;
    };

    // Reads "code,name" lines (UTF-8); blank lines, "#" comments and malformed lines are
    // skipped. True when at least one entry was read.
    bool load(const QString& fileName);
    void clear();
    bool isEmpty() const;

    // The name listed for exactly this code, or empty.
    QString find(const QString& code) const;
    // Province, city and county names joined without separator; empty when unknown.
    QString composedName(const QString& code) const;

private:
    QList<Entry> m_entries;
};
