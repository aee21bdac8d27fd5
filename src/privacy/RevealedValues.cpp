/*
 * Remembers revealed cells as pairs of row key and lower-cased field, so lookups ignore the
 * field's case.
 */
#include "privacy/RevealedValues.h"

void RevealedValues::add(qint64 key, const QString& field)
{
    m_values.insert({ key, field.toLower() });
}

bool RevealedValues::contains(qint64 key, const QString& field) const
{
    return m_values.contains({ key, field.toLower() });
}

bool RevealedValues::isEmpty() const
{
    return m_values.isEmpty();
}
