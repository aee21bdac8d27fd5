/*
 * Sums the change history up as an entry count and a tree root, signs the sum, and stores it or
 * carries it outside the archive as text. ChangeCheckpoints::make() reuses the newest checkpoint
 * if it still describes the history, and otherwise signs a new one with a key pair kept in
 * change_signing. signedMessage() defines the signed bytes for both signing and verifying. code()
 * and fromCode() are a matching pair, and roots and keys are stored as hexadecimal text.
 */
#include "history/ChangeCheckpoint.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/SchemaUpgrade.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "history/ChangeHistory.h"
#include "history/ChangeTree.h"

#include <QDateTime>
#include <QRegularExpression>
#include <sodium.h>

namespace {

// fromCode() refuses a line whose first part differs from this, so changing it makes codes already
// printed unreadable.
const QString kCodePrefix = QStringLiteral("CCBG1");

// Signing and verifying must build identical bytes, so any change to this wording, the line breaks
// or the field order invalidates every signature made before. The public key is not part of the
// message.
QByteArray signedMessage(const ChangeCheckpoint& checkpoint)
{
    return QStringLiteral("chengchuan change history checkpoint\n%1\n%2\n%3\n")
        .arg(checkpoint.entries)
        .arg(QString::fromLatin1(checkpoint.root.toHex()), checkpoint.at)
        .toUtf8();
}

void requireSodium()
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure and repeated calls are harmless.
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("无法初始化加密库。"));
}

ChangeCheckpoint readCheckpoint(const Statement& row)
{
    ChangeCheckpoint checkpoint;
    // The indexes follow the order of kColumns; the insert in make() lists its values in that
    // order too.
    checkpoint.entries = row.integer(0);
    checkpoint.root = QByteArray::fromHex(row.text(1).toLatin1());
    checkpoint.at = row.text(2);
    checkpoint.publicKey = QByteArray::fromHex(row.text(3).toLatin1());
    checkpoint.signature = QByteArray::fromHex(row.text(4).toLatin1());
    return checkpoint;
}

const QString kColumns = QStringLiteral("entries, root, at, public_key, signature");

// The archive's signing key pair, made the first time it is needed.
std::pair<QByteArray, QByteArray> signingKey(Database& db)
{
    // The row with the lowest id is the archive's key, and publicKey() picks it the same way. Both
    // must keep that order, or the key shown could differ from the one that signs.
    Statement row = db.prepare(QStringLiteral("select public_key, secret_key from change_signing order by id limit 1"));
    if (row.next())
        return { QByteArray::fromHex(row.text(0).toLatin1()), QByteArray::fromHex(row.text(1).toLatin1()) };
    requireSodium();
    // libsodium writes through raw pointers, so both buffers need their full size beforehand.
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(
        reinterpret_cast<unsigned char*>(publicKey.data()), reinterpret_cast<unsigned char*>(secretKey.data()));
    db.execute(QStringLiteral("insert into change_signing (public_key, secret_key) values (?, ?)"),
        { QString::fromLatin1(publicKey.toHex()), QString::fromLatin1(secretKey.toHex()) });
    return { publicKey, secretKey };
}

} // namespace

bool ChangeCheckpoint::isSigned() const
{
    // Either half is enough to count as signed. A checkpoint with a key but no signature is
    // therefore not taken for a typed one, and signatureHolds() returns false for it.
    return !publicKey.isEmpty() || !signature.isEmpty();
}

bool ChangeCheckpoint::signatureHolds() const
{
    // libsodium reads fixed lengths from bare pointers, so shorter arrays, as fromHex() can yield
    // from damaged text, must be refused first.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES)
        return false;
    requireSodium();
    const QByteArray message = signedMessage(*this);
    // The key is the checkpoint's own. A true result says that the fields match that key, not
    // which archive the key belongs to.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()), message.size(),
               reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

QString ChangeCheckpoint::rootText() const
{
    const QString hex = QString::fromLatin1(root.toHex()).toUpper();
    QStringList groups;
    // 32 bytes give 64 digits and so 16 groups; an empty root gives an empty text.
    for (int i = 0; i < hex.size(); i += 4)
        groups << hex.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

QString ChangeCheckpoint::code() const
{
    // Six parts, in the order fromCode() reads them. An unsigned checkpoint leaves the last two
    // empty, but their separators remain, so the count is still six.
    return QStringList { kCodePrefix, QString::number(entries), QString::fromLatin1(root.toHex()),
        QString(at).replace(QLatin1Char(' '), QLatin1Char('T')), QString::fromLatin1(publicKey.toHex()),
        QString::fromLatin1(signature.toHex()) }
        .join(QLatin1Char(';'));
}

std::optional<ChangeCheckpoint> ChangeCheckpoint::fromCode(const QString& code)
{
    const QStringList parts = code.trimmed().split(QLatin1Char(';'));
    if (parts.size() != 6 || parts[0] != kCodePrefix)
        return std::nullopt;
    bool number = false;
    ChangeCheckpoint checkpoint;
    checkpoint.entries = parts[1].toLongLong(&number);
    // The root is checked strictly here, while key and signature are decoded as they come; their
    // lengths are tested in signatureHolds().
    std::optional<QByteArray> root = parseRoot(parts[2]);
    if (!number || checkpoint.entries < 0 || !root)
        return std::nullopt;
    checkpoint.root = *root;
    // The blank must be restored, because the time is part of the signed message and a "T" left in
    // it would make the signature fail.
    checkpoint.at = QString(parts[3]).replace(QLatin1Char('T'), QLatin1Char(' '));
    checkpoint.publicKey = QByteArray::fromHex(parts[4].toLatin1());
    checkpoint.signature = QByteArray::fromHex(parts[5].toLatin1());
    return checkpoint;
}

std::optional<QByteArray> ChangeCheckpoint::parseRoot(const QString& typed)
{
    QString hex = typed;
    // Removing blanks and dashes first lets the grouped output of rootText() be typed back as it
    // stands.
    hex.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // fromHex() skips characters that are not hexadecimal digits, so without this test a mistyped
    // root would become a shorter or different one instead of being refused.
    if (!digits.match(hex).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

QString ChangeCheckpoint::keyText(const QByteArray& publicKey)
{
    ChangeCheckpoint shown;
    // Borrows rootText() for its grouping. The result is the complete key in groups of four
    // digits, not a hash of it.
    shown.root = publicKey;
    return shown.rootText();
}

ChangeCheckpoint ChangeCheckpoints::make(Database& db)
{
    // Opened before the count, so that the count, the root, a newly made key and the stored
    // checkpoint belong to one transaction.
    Transaction transaction(db);
    const qint64 entries = ChangeHistory::count(db);
    std::optional<ChangeCheckpoint> last = newest(db);
    // The cheap count comparison comes first and spares the root computation when entries were
    // added. With 120 entries then and now, the root must still agree; if it does not, a new
    // checkpoint is made.
    if (last && last->entries == entries && ChangeTree::root(db, entries) == last->root)
        return *last;
    const auto [publicKey, secretKey] = signingKey(db);
    ChangeCheckpoint checkpoint;
    checkpoint.entries = entries;
    checkpoint.root = ChangeTree::root(db, entries);
    // `at` must be final before signedMessage() runs, since it is signed along with the count and
    // the root.
    checkpoint.at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    checkpoint.publicKey = publicKey;
    checkpoint.signature = QByteArray(crypto_sign_BYTES, '\0');
    const QByteArray message = signedMessage(checkpoint);
    requireSodium();
    // The signature has a fixed length, so the length output is not requested and the buffer was
    // sized to crypto_sign_BYTES above.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(checkpoint.signature.data()), nullptr,
        reinterpret_cast<const unsigned char*>(message.constData()), message.size(),
        reinterpret_cast<const unsigned char*>(secretKey.constData()));
    db.execute(QStringLiteral("insert into change_checkpoint (%1) values (?, ?, ?, ?, ?)").arg(kColumns),
        { checkpoint.entries, QString::fromLatin1(checkpoint.root.toHex()), checkpoint.at,
            QString::fromLatin1(checkpoint.publicKey.toHex()), QString::fromLatin1(checkpoint.signature.toHex()) });
    transaction.commit();
    return checkpoint;
}

void ChangeCheckpoints::beforeCopy(Database& db)
{
    // Where a table is absent or the key cannot be read, the copy goes ahead without a new
    // checkpoint. A DbError thrown by make() itself is not caught here.
    if (SchemaUpgrade::hasTable(db, QStringLiteral("change_history"))
        && SchemaUpgrade::hasTable(db, QStringLiteral("change_signing")) && canSign(db))
        make(db);
}

std::optional<ChangeCheckpoint> ChangeCheckpoints::newest(Database& db)
{
    // An archive without the table reads as one without checkpoints, instead of failing in the
    // query.
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("change_checkpoint")))
        return std::nullopt;
    Statement row
        = db.prepare(QStringLiteral("select %1 from change_checkpoint order by id desc limit 1").arg(kColumns));
    if (!row.next())
        return std::nullopt;
    return readCheckpoint(row);
}

QList<ChangeCheckpoint> ChangeCheckpoints::all(Database& db)
{
    QList<ChangeCheckpoint> checkpoints;
    if (!SchemaUpgrade::hasTable(db, QStringLiteral("change_checkpoint")))
        return checkpoints;
    Statement rows = db.prepare(QStringLiteral("select %1 from change_checkpoint order by id").arg(kColumns));
    while (rows.next())
        checkpoints << readCheckpoint(rows);
    return checkpoints;
}

QByteArray ChangeCheckpoints::publicKey(Database& db)
{
    return QByteArray::fromHex(
        db.scalar(QStringLiteral("select public_key from change_signing order by id limit 1")).toString().toLatin1());
}

bool ChangeCheckpoints::canSign(Database& db)
{
    // Whoever may read the secret half signs: the file's key holder, a server's owner.
    try {
        // The value is discarded; what counts is whether reading it throws.
        db.scalar(QStringLiteral("select secret_key from change_signing order by id limit 1"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void ChangeCheckpoints::clearForInitialisation(Database& db)
{
    // The signing key in change_signing stays, so checkpoints made after the initialisation carry
    // the same public key.
    db.execute(QStringLiteral("delete from change_checkpoint"));
}
