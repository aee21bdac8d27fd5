#pragma once

#include <QByteArray>
#include <QString>

// Seals and opens the objects of the page store with libsodium. An object is named by a keyed
// hash of its content (equal pages share one object, and the name tells an outsider nothing),
// and sealed in chunks with XChaCha20-Poly1305 bound to that name, so an object swapped for
// another, cut short or altered does not open.
class PageSeal {
public:
    // A new random page key (kept inside the encrypted archive).
    static QByteArray newKey();
    static constexpr int kKeyBytes = 32;

    explicit PageSeal(const QByteArray& pageKey);
    ~PageSeal();

    QString nameOf(const QByteArray& plain) const;
    QByteArray seal(const QString& name, const QByteArray& plain) const;
    // Throws DbError when the bytes are not the sealed object of that name under this key.
    QByteArray open(const QString& name, const QByteArray& sealed) const;

private:
    QByteArray m_nameKey;
    QByteArray m_sealKey;
};
