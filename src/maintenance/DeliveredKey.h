#pragma once

#include <QString>
#include <QStringList>

// The key every earlier version delivered in its settings file: anyone who had the program has
// it, so nothing may stay encrypted with it.
class DeliveredKey {
public:
    static bool is(const QString& key);
    static QString value();
};

// After the archive moved off the delivered key: the archive's backups still on that key are
// encrypted again with the archive's own key, each replaced in one step once its copy is
// checked. What cannot be (a damaged file, a full disk) is listed for the administrator.
class DeliveredKeyCopies {
public:
    struct Outcome {
        QStringList rekeyed;
        QStringList left; // files still on the delivered key
    };
    // Every *.mdb file in the folders that opens with oldKey.
    static Outcome rekey(const QStringList& folders, const QString& oldKey, const QString& newKey);

    // What the last move of this program's run left on the delivered key, for the message
    // after the login; taken once.
    static QStringList takeLeftOver();
    static QString leftOverText(const QStringList& files);
};
