/*
 * Encrypts and names pages with libsodium, using two subkeys derived from one page key. nameOf()
 * hashes the plain bytes into a name, seal() encrypts them in chunks bound to that name, and
 * open() needs the same name and key to reverse it. A sealed object is the magic, the stream
 * header and then the chunks, each with its own tag.
 */
#include "db/PageSeal.h"

#include "db/DbError.h"

#include <sodium.h>

namespace {

constexpr char kMagic[] = "CCPG1";
constexpr int kMagicBytes = 5;
// The chunk size is not stored in the object, so open() relies on this value; with another one,
// objects of more than one chunk sealed before could no longer be read.
constexpr qsizetype kChunk = 64 * 1024;
constexpr int kTag = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr int kHeader = crypto_secretstream_xchacha20poly1305_HEADERBYTES;

const unsigned char* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

unsigned char* bytesOf(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

// The context must be exactly eight characters, as "pagename" and "pageseal" are. A different id
// and context give unrelated keys from the same page key.
QByteArray subkey(const QByteArray& pageKey, quint64 id, const char context[8])
{
    QByteArray key(crypto_secretstream_xchacha20poly1305_KEYBYTES, Qt::Uninitialized);
    crypto_kdf_derive_from_key(bytesOf(key), key.size(), id, context, bytesOf(pageKey));
    return key;
}

DbError damaged(const QString& name)
{
    return DbError(QStringLiteral("档案材料的页面“%1”已损坏或被改动，无法读出。").arg(name.left(16)));
}

} // namespace

QByteArray PageSeal::newKey()
{
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("加密库无法初始化。"));
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    return key;
}

PageSeal::PageSeal(const QByteArray& pageKey)
{
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("加密库无法初始化。"));
    // Must come before subkey(), which hands over the bytes without their length.
    if (pageKey.size() != kKeyBytes)
        throw DbError(QStringLiteral("档案的页面密钥已损坏。"));
    m_nameKey = subkey(pageKey, 1, "pagename");
    m_sealKey = subkey(pageKey, 2, "pageseal");
}

PageSeal::~PageSeal()
{
    sodium_memzero(m_nameKey.data(), m_nameKey.size());
    sodium_memzero(m_sealKey.data(), m_sealKey.size());
}

// The same page under the same key gets the same name, so it is stored once. The 32 hash bytes
// become 64 hex digits, the form PageFolder accepts.
QString PageSeal::nameOf(const QByteArray& plain) const
{
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, bytesOf(plain), plain.size(), bytesOf(m_nameKey), m_nameKey.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toHex());
}

QByteArray PageSeal::seal(const QString& name, const QByteArray& plain) const
{
    // The name is authenticated with every chunk, so an object moved to another name does not
    // open.
    const QByteArray ad = name.toLatin1();
    // An empty page takes one chunk, 100000 bytes take two (65536 and 34464), and exactly 65536
    // bytes also take two, the second empty.
    const qsizetype chunks = plain.size() / kChunk + 1;
    QByteArray out(kMagicBytes + kHeader + plain.size() + chunks * kTag, Qt::Uninitialized);
    memcpy(out.data(), kMagic, kMagicBytes);
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(&state, bytesOf(out) + kMagicBytes, bytesOf(m_sealKey));
    unsigned char* at = bytesOf(out) + kMagicBytes + kHeader;
    // Every chunk is full but the last, which may be empty and carries the final tag.
    for (qsizetype offset = 0;; offset += kChunk) {
        const qsizetype length = std::min(kChunk, plain.size() - offset);
        // The strict comparison agrees with that count: at 65536 bytes the first chunk is not the
        // last, and the next round pushes zero bytes with the final tag.
        const bool last = offset + kChunk > plain.size();
        unsigned long long written = 0;
        crypto_secretstream_xchacha20poly1305_push(&state, at, &written, bytesOf(plain) + offset, length, bytesOf(ad),
            ad.size(), last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        at += written;
        if (last)
            break;
    }
    out.truncate(at - bytesOf(out));
    return out;
}

QByteArray PageSeal::open(const QString& name, const QByteArray& sealed) const
{
    // The shortest valid object is a sealed empty page: magic, header and one tag.
    if (sealed.size() < kMagicBytes + kHeader + kTag || !sealed.startsWith(kMagic))
        throw damaged(name);
    const QByteArray ad = name.toLatin1();
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytesOf(sealed) + kMagicBytes, bytesOf(m_sealKey)) != 0)
        throw damaged(name);
    QByteArray plain(sealed.size(), Qt::Uninitialized);
    unsigned char* out = bytesOf(plain);
    qsizetype offset = kMagicBytes + kHeader;
    unsigned char tag = 0;
    while (offset < sealed.size()) {
        const qsizetype length = std::min<qsizetype>(kChunk + kTag, sealed.size() - offset);
        unsigned long long written = 0;
        // The stream state carries over from chunk to chunk, so a changed, missing or swapped
        // chunk fails here.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, out, &written, &tag, bytesOf(sealed) + offset, length, bytesOf(ad), ad.size())
            != 0)
            throw damaged(name);
        out += written;
        offset += length;
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            break;
    }
    // An object cut off at a chunk border decrypts without error but lacks the final tag, and
    // bytes added after the final chunk leave offset short of the end. Plain bytes are returned
    // only once both are ruled out.
    if (tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL || offset != sealed.size())
        throw damaged(name);
    plain.truncate(out - bytesOf(plain));
    return plain;
}
