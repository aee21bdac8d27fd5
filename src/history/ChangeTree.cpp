/*
 * Computes Merkle roots over the first entries of the history while reading it once, oldest first.
 * roots turns each row into a leaf, feeds it to a RightEdge and notes the root whenever a wanted
 * count is reached. RightEdge keeps only the finished subtrees, so memory grows with the logarithm
 * of the history's length.
 */
#include "history/ChangeTree.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// The perfect subtrees of the leaves so far, largest first: the tree's right edge.
class RightEdge {
public:
    void add(const QByteArray& leaf)
    {
        QByteArray hash = leaf;
        qint64 size = 1;
        // Works like a carry in binary addition: sizes 2, 1 and a new leaf merge to 2, then to 4.
        // The stored hash is the older one, so it goes on the left.
        while (!m_sizes.isEmpty() && m_sizes.last() == size) {
            hash = ChangeTree::node(m_hashes.takeLast(), hash);
            size += m_sizes.takeLast();
        }
        m_hashes << hash;
        m_sizes << size;
        ++m_count;
    }

    qint64 count() const
    {
        return m_count;
    }

    // RFC 9162's tree splits at the largest power of two below the size: the subtrees on the
    // edge join from the right.
    QByteArray root() const
    {
        if (m_hashes.isEmpty())
            return ChangeTree::emptyRoot();
        QByteArray hash = m_hashes.last();
        // Seven leaves leave subtrees of 4, 2 and 1, joined as node(4, node(2, 1)).
        for (qsizetype i = m_hashes.size() - 2; i >= 0; --i)
            hash = ChangeTree::node(m_hashes[i], hash);
        return hash;
    }

private:
    QList<QByteArray> m_hashes;
    QList<qint64> m_sizes;
    qint64 m_count = 0;
};

} // namespace

QByteArray ChangeTree::leaf(const QByteArray& entryHash)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The length is given because a zero byte would otherwise end the string. The differing first
    // bytes keep a leaf from passing for a node.
    hash.addData(QByteArrayView("\x00", 1));
    hash.addData(QByteArray::fromHex(entryHash));
    return hash.result();
}

QByteArray ChangeTree::node(const QByteArray& left, const QByteArray& right)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("\x01", 1));
    hash.addData(left);
    hash.addData(right);
    return hash.result();
}

QByteArray ChangeTree::emptyRoot()
{
    return QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256);
}

QList<QByteArray> ChangeTree::roots(Database& db, const QList<qint64>& counts)
{
    QList<qint64> wanted = counts;
    std::sort(wanted.begin(), wanted.end());
    QHash<qint64, QByteArray> found;
    RightEdge edge;
    auto note = [&] {
        // A loop, since the same count may be asked more than once.
        while (!wanted.isEmpty() && wanted.first() == edge.count())
            found.insert(wanted.takeFirst(), edge.root());
    };
    // Before any row is read, this answers a count of 0 with emptyRoot.
    note();
    if (!wanted.isEmpty()) {
        Statement rows = db.prepare(
            QStringLiteral("select %1 from change_history order by id").arg(ChangeHistory::sealedRowColumns()));
        while (!wanted.isEmpty() && rows.next()) {
            edge.add(leaf(ChangeHistory::sealOf(rows)));
            note();
        }
    }
    QList<QByteArray> result;
    // Answers in the caller's order, not the sorted one.
    for (qint64 count : counts)
        result << found.value(count);
    return result;
}

QByteArray ChangeTree::root(Database& db, qint64 count)
{
    return roots(db, { count }).first();
}
