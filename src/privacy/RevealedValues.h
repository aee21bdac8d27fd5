#pragma once

#include <QSet>
#include <QString>
#include <utility>

// The masked values one window has revealed after their reveal was recorded: a row (by its
// key in the list, or the record's id) and a field. A reveal lasts as long as the window.
class RevealedValues {
public:
    void add(qint64 key, const QString& field);
    bool contains(qint64 key, const QString& field) const;
    bool isEmpty() const;

private:
    QSet<std::pair<qint64, QString>> m_values; // field in lower case
};
