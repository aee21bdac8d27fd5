/*
 * Judges whether the change history still begins with the entries that an earlier checkpoint
 * counted. The verdict comes from judged, which looks at the signature first, then at the number
 * of entries, and only then at the Merkle root over the counted entries. againstBackup adds a
 * comparison entry by entry to find a position, while againstOwn computes the roots of the
 * archive's checkpoints together and passes on the first that fails. message words the outcome
 * according to which of position and intactUpTo is set.
 */
#include "history/ChangeProof.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"
#include "history/ChangeTree.h"

#include <algorithm>

namespace {

// The first position (from 1) where the two histories' entries differ within the first
// `count`, or 0.
qint64 firstDifference(Database& db, Database& other, qint64 count)
{
    // Both sides run the same query and are hashed afresh from their content, so an edited row
    // shows up even if its stored hash was left alone.
    const QString sql
        = QStringLiteral("select %1 from change_history order by id").arg(ChangeHistory::sealedRowColumns());
    Statement ours = db.prepare(sql);
    Statement theirs = other.prepare(sql);
    for (qint64 position = 1; position <= count; ++position) {
        // The other history ending first is no difference: 100 entries there and 120 here, the
        // first 100 alike, give 0. Ours ending first is one, at the first position it lacks.
        if (!theirs.next())
            return 0;
        if (!ours.next() || ChangeHistory::sealOf(ours) != ChangeHistory::sealOf(theirs))
            return position;
    }
    return 0;
}

// The first position whose entry is not the one numbered so (an entry removed or put in
// among the others), or 0.
qint64 firstGap(Database& db)
{
    Statement ids = db.prepare(QStringLiteral("select id from change_history order by id"));
    // Relies on ids running 1, 2, 3 and so on. Ids 1, 2, 4 give 3; ids 1, 2, 3 give 0, so entries
    // missing at the end are not seen here.
    for (qint64 position = 1; ids.next(); ++position) {
        if (ids.integer(0) != position)
            return position;
    }
    return 0;
}

// The most entries, fewer than `entries`, that one of the archive's own signed checkpoints
// still vouches for: a change found against a sheet lies after them.
qint64 intactPrefix(Database& db, qint64 entries)
{
    const QByteArray key = ChangeCheckpoints::publicKey(db);
    QList<ChangeCheckpoint> candidates;
    QList<qint64> counts;
    for (const ChangeCheckpoint& own : ChangeCheckpoints::all(db)) {
        if (own.entries < entries && own.publicKey == key && own.signatureHolds()) {
            candidates << own;
            counts << own.entries;
        }
    }
    const QList<QByteArray> roots = ChangeTree::roots(db, counts);
    qint64 intact = 0;
    for (int i = 0; i < candidates.size(); ++i) {
        // candidates and counts were filled side by side and roots keeps the order of counts, so
        // index i is the same checkpoint in all three. If none agrees, the result stays 0.
        if (roots[i] == candidates[i].root)
            intact = std::max(intact, candidates[i].entries);
    }
    return intact;
}

ChangeProofResult judged(Database& db, const ChangeCheckpoint& checkpoint)
{
    ChangeProofResult result;
    result.checkpoint = checkpoint;
    result.now = ChangeHistory::count(db);
    // An unsigned checkpoint skips this test and is judged by its count and root alone. A signed
    // one must match this archive's key before its numbers are used for anything.
    if (checkpoint.isSigned()
        && (!checkpoint.signatureHolds() || checkpoint.publicKey != ChangeCheckpoints::publicKey(db))) {
        result.outcome = ChangeProofResult::Outcome::ForeignSignature;
        return result;
    }
    if (result.now < checkpoint.entries) {
        // Fewer entries: cut from the end, unless some are missing among the others.
        result.position = firstGap(db);
        // With 5 entries then and ids 1, 2, 3 now there is no gap, so the outcome is Cut at
        // position 4. With ids 1, 2, 4 the gap at 3 makes it Changed.
        result.outcome = result.position > 0 ? ChangeProofResult::Outcome::Changed : ChangeProofResult::Outcome::Cut;
        if (result.position == 0)
            result.position = result.now + 1;
    } else if (ChangeTree::root(db, checkpoint.entries) != checkpoint.root) {
        // A differing root tells that something changed but not where, so position stays 0 and the
        // older checkpoints narrow the range instead.
        result.outcome = ChangeProofResult::Outcome::Changed;
        result.intactUpTo = intactPrefix(db, checkpoint.entries);
    }
    // If no branch above applied, the outcome is still the default, Appended.
    return result;
}

} // namespace

bool ChangeProofResult::holds() const
{
    return outcome == Outcome::Appended;
}

QString ChangeProofResult::message() const
{
    const QString when = QStringLiteral("校验点（%1，共 %2 条）").arg(checkpoint.at).arg(checkpoint.entries);
    switch (outcome) {
    case Outcome::Appended:
        return QStringLiteral("与%1相符：校验点之前的 %2 条记录原样保存，此后只追加了 %3 条新记录。")
            .arg(when)
            .arg(checkpoint.entries)
            .arg(now - checkpoint.entries);
    case Outcome::Cut:
        return QStringLiteral("变更记录被截短：%1时有 %2 条记录，现在只有 %3 条，从第 %4 条起的记录缺失。")
            .arg(when)
            .arg(checkpoint.entries)
            .arg(now)
            .arg(position);
    case Outcome::Changed:
        // An exact position is preferred; the range from intactUpTo is worded only without one.
        if (position > 0)
            return QStringLiteral("变更记录已被改动：第 %1 条与%2时的不同，该条及其后的记录不能作为证明。")
                .arg(position)
                .arg(when);
        // With a checkpoint of 100 entries and intactUpTo 40, the text places the change between
        // entries 41 and 100.
        if (intactUpTo > 0)
            return QStringLiteral(
                "变更记录已被改动：前 %1 条记录与%2时的不同，改动在第 %3 条至第 %1 条之间"
                "（前 %4 条与本档案签发的一个较早的校验点相符）。用当时的备份校验可以找出确切的位置。")
                .arg(checkpoint.entries)
                .arg(when)
                .arg(intactUpTo + 1)
                .arg(intactUpTo);
        return QStringLiteral("变更记录已被改动：前 %1 条记录与%2时的不同（其中有记录被修改、删除或插入）。"
                              "用当时的备份校验可以找出改动的位置。")
            .arg(checkpoint.entries)
            .arg(when);
    case Outcome::ForeignSignature:
        return QStringLiteral("%1的签名不符：它不是本档案签发的，或者已被改动，不能作为校验依据。").arg(when);
    }
    return {};
}

ChangeProofResult ChangeProof::against(Database& db, const ChangeCheckpoint& checkpoint)
{
    return judged(db, checkpoint);
}

ChangeProofResult ChangeProof::againstBackup(Database& db, Database& backup)
{
    ChangeCheckpoint checkpoint;
    if (std::optional<ChangeCheckpoint> newest = ChangeCheckpoints::newest(backup)) {
        checkpoint = *newest;
    } else {
        // Without a checkpoint in the backup, its whole history is made into one, so judged can
        // treat both cases alike.
        checkpoint.entries = ChangeHistory::count(backup);
        checkpoint.root = ChangeTree::root(backup, checkpoint.entries);
        checkpoint.at = backup.scalar(QStringLiteral("select max(at) from change_history")).toString();
    }
    ChangeProofResult result = judged(db, checkpoint);
    if (result.outcome == ChangeProofResult::Outcome::ForeignSignature)
        return result;
    // The backup's own entries show where the history differs from it.
    const qint64 position = firstDifference(db, backup, std::max(checkpoint.entries, ChangeHistory::count(backup)));
    // This can overrule an Appended from judged: if the backup's checkpoint counts 100 entries but
    // the backup holds 120, a change in entry 110 leaves the root intact and is found only here.
    if (position > 0 && position <= result.now) {
        result.outcome = ChangeProofResult::Outcome::Changed;
        result.position = position;
    }
    return result;
}

std::optional<ChangeProofResult> ChangeProof::againstOwn(Database& db)
{
    const QList<ChangeCheckpoint> checkpoints = ChangeCheckpoints::all(db);
    if (checkpoints.isEmpty())
        return std::nullopt;
    QList<qint64> counts;
    for (const ChangeCheckpoint& checkpoint : checkpoints)
        counts << checkpoint.entries;
    const QList<QByteArray> roots = ChangeTree::roots(db, counts);
    const qint64 now = ChangeHistory::count(db);
    for (int i = 0; i < checkpoints.size(); ++i) {
        const ChangeCheckpoint& checkpoint = checkpoints[i];
        // A checkpoint that counts more entries than there are gets an empty root from roots; the
        // count is tested as well.
        if (roots[i] == checkpoint.root && checkpoint.entries <= now)
            continue;
        // Only the failing checkpoint is judged in full, which computes its root once more to give
        // the outcome and range.
        return judged(db, checkpoint);
    }
    return std::nullopt;
}
