#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The state of the history at one moment — how many entries it held and the root of their
// tree (ChangeTree) — signed with the archive's own Ed25519 key, so that the sum can leave
// the archive (a backup, the printed 变更记录校验单) and later show that the history up to
// it was not rewritten.
struct ChangeCheckpoint {
    qint64 entries = 0;
    QByteArray root; // 32 bytes
    QString at; // yyyy-MM-dd HH:mm:ss
    QByteArray publicKey; // 32 bytes; empty for a checkpoint typed from a sheet
    QByteArray signature; // 64 bytes; empty for a checkpoint typed from a sheet

    bool isSigned() const;
    // The signature is the key's over this checkpoint.
    bool signatureHolds() const;
    // The root as the sheet prints it: 64 hexadecimal digits in groups of four.
    QString rootText() const;
    // The whole checkpoint in one line (the sheet's QR code), read back by fromCode.
    QString code() const;
    static std::optional<ChangeCheckpoint> fromCode(const QString& code);
    // A root typed from a sheet: 64 hexadecimal digits, spaces and dashes ignored.
    static std::optional<QByteArray> parseRoot(const QString& typed);
    // The signing key's fingerprint as the sheet prints it.
    static QString keyText(const QByteArray& publicKey);
};

class ChangeCheckpoints {
public:
    // Sums the whole history up, signs it and keeps it in the archive; when nothing was
    // written since the newest checkpoint, that one. Throws DbError.
    static ChangeCheckpoint make(Database& db);
    // Before a copy of the archive is made: a checkpoint goes with it, where the archive has
    // its history already (a file on its way to being upgraded has none yet).
    static void beforeCopy(Database& db);
    static std::optional<ChangeCheckpoint> newest(Database& db);
    // Every checkpoint the archive keeps, oldest first.
    static QList<ChangeCheckpoint> all(Database& db);
    static QByteArray publicKey(Database& db);
    // Whether this connection can sign: on a server only the archive's owner reads the key.
    static bool canSign(Database& db);
    // The history starts afresh (initialisation): its checkpoints go with it.
    static void clearForInitialisation(Database& db);
};
