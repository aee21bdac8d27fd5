/*
 * Splits "key=name" entries into a hash for lookup by key.
 */
#include "tools/TFestivalList.h"

TFestivalList::TFestivalList(const QStringList& entries)
{
    for (const QString& entry : entries)
        add(entry);
}

void TFestivalList::add(const QString& entry)
{
    const qsizetype separator = entry.indexOf(QLatin1Char('='));
    // Entries without "=" or with an empty key are dropped; further "=" signs stay in the name.
    if (separator > 0)
        m_names.insert(entry.left(separator), entry.mid(separator + 1));
}

QString TFestivalList::nameOf(const QString& key) const
{
    return m_names.value(key);
}

int TFestivalList::size() const
{
    return int(m_names.size());
}
