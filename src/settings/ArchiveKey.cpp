/*
 * Makes archive keys, lays them out for printing and reads them back from typing. groupedLines()
 * adds blanks that candidates() takes out again, so a key copied from the sheet is recognised.
 */
#include "settings/ArchiveKey.h"

#include <QRegularExpression>
#include <sodium.h>
#include <stdexcept>

namespace {
constexpr int kKeyBytes = 32;
constexpr int kGroup = 4;
constexpr int kGroupsPerLine = 8;
}

QString ArchiveKey::generate()
{
    // A result of 1 means already initialised and is fine; only negative values are failures.
    if (sodium_init() < 0)
        throw std::runtime_error(QStringLiteral("无法初始化随机数发生器。").toStdString());
    QByteArray bytes(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    QString key = QString::fromLatin1(bytes.toHex());
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return key;
}

QStringList ArchiveKey::groupedLines(const QString& key)
{
    QStringList lines;
    QStringList groups;
    // A 64-digit key gives 16 groups and so two lines; for other lengths the last group or line is
    // shorter.
    for (qsizetype at = 0; at < key.size(); at += kGroup) {
        groups << key.mid(at, kGroup);
        if (groups.size() == kGroupsPerLine) {
            lines << groups.join(QLatin1Char(' '));
            groups.clear();
        }
    }
    if (!groups.isEmpty())
        lines << groups.join(QLatin1Char(' '));
    return lines;
}

QStringList ArchiveKey::candidates(const QString& typed)
{
    QStringList keys;
    QString trimmed = typed.trimmed();
    if (!trimmed.isEmpty())
        keys << trimmed;
    static const QRegularExpression separators(QStringLiteral("[\\s\\-]"));
    QString bare = trimmed;
    bare.remove(separators);
    bare = bare.toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Typing "AB12 ..." yields the text as typed and then its lower-case digits; a key typed
    // exactly yields one entry.
    if (hex.match(bare).hasMatch() && !keys.contains(bare))
        keys << bare;
    return keys;
}
