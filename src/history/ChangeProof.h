#pragma once

#include "history/ChangeCheckpoint.h"

#include <QString>
#include <optional>

class Database;

// What the history says against an earlier checkpoint.
struct ChangeProofResult {
    enum class Outcome {
        Appended, // every entry of then is there as it was; only new ones came after
        Changed, // an entry of then is no longer what it was
        Cut, // entries of then are missing at the end
        ForeignSignature, // the checkpoint was not signed by this archive's key, or was altered
    };
    Outcome outcome = Outcome::Appended;
    ChangeCheckpoint checkpoint;
    qint64 now = 0; // entries the history holds now
    qint64 position = 0; // the first entry changed or missing (from 1); 0: not known
    // When the position is not known: the entries up to this one still agree with a checkpoint
    // the archive signed, so the change lies after it.
    qint64 intactUpTo = 0;
    bool holds() const;
    QString message() const;
};

class ChangeProof {
public:
    // Against a checkpoint from a sheet, a backup or the archive itself: the root of the first
    // entries it counts, computed again, must be its root.
    static ChangeProofResult against(Database& db, const ChangeCheckpoint& checkpoint);
    // Against a backup of the archive: its newest checkpoint (or, from before checkpoints,
    // its whole history), and entry by entry, so that a change is found at its position.
    static ChangeProofResult againstBackup(Database& db, Database& backup);
    // Against every checkpoint the archive keeps: the first that no longer holds, if any
    // (entries cut from the end, a chain made anew after a change).
    static std::optional<ChangeProofResult> againstOwn(Database& db);
};
