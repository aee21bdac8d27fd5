#pragma once

#include <QList>
#include <QString>

// The changed columns of one history entry, as the history table stores them in one text:
// each column's name, its value before and after. A value is stored with its kind so that
// an empty text, a null and the number 0 stay apart; a picture or other blob is stored as
// the hash of its bytes, and a secret (a password) as the bare fact that it changed.
struct ChangeField {
    enum class Kind { Null, Text, Integer, Real, Blob, Secret };
    struct Value {
        Kind kind = Kind::Null;
        QString text; // the text, the number as text, or the blob's hash
    };
    QString column;
    Value before;
    Value after;
};

class ChangeFields {
public:
    static QString encode(const QList<ChangeField>& fields);
    static QList<ChangeField> decode(const QString& stored);
    // One column's piece of the stored text.
    static QString encodeOne(const ChangeField& field);
};
