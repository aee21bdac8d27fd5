#pragma once

#include <QString>
#include <QStringList>

// The key an archive is encrypted with: 256 random bits, written as 64 hexadecimal digits.
// Nothing in the program holds a key; every archive gets its own when it is made.
class ArchiveKey {
public:
    static QString generate();

    // The key as the recovery sheet shows it: groups of four digits, eight groups a line.
    static QStringList groupedLines(const QString& key);

    // What a typed key may mean: the text as typed (an older key may be any text) and, when
    // it is one of ours typed with blanks, dashes or capitals, the bare digits.
    static QStringList candidates(const QString& typed);
};
