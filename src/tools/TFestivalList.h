#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Festival names by key ("0101=春节"): solar MMDD, lunar MMDD or weekday MMnw.
class TFestivalList {
public:
    TFestivalList() = default;
    explicit TFestivalList(const QStringList& entries);

    // Takes one "key=name" entry; a later entry for the same key replaces the earlier one.
    void add(const QString& entry);
    QString nameOf(const QString& key) const;
    int size() const;

private:
    QHash<QString, QString> m_names;
};
