#pragma once

#include <QByteArray>
#include <QList>

class Database;

// The history as a Merkle tree over its entries, oldest first: each leaf is the hash the
// entry's content gives now (so an entry edited without its stored hash is caught too), leaves
// and nodes as RFC 9162 makes them (SHA-256 of 0x00 and the leaf, of 0x01 and two children).
// The root of the first n entries sums them up: an entry changed, removed or put in among them
// gives another root, however the hashes after it were made.
class ChangeTree {
public:
    // The roots of the first n entries for each n asked (each at most the entries there are;
    // a larger one gives an empty root), in one pass over the history.
    static QList<QByteArray> roots(Database& db, const QList<qint64>& counts);
    static QByteArray root(Database& db, qint64 count);

    // The tree over given leaves, for the sums a check compares.
    static QByteArray leaf(const QByteArray& entryHash);
    static QByteArray node(const QByteArray& left, const QByteArray& right);
    static QByteArray emptyRoot();
};
