/*
 * Holds one row in memory: column values in a hash by name, with the photograph, id, version and
 * list of kept columns beside it. Setters store what they are given unchecked. Trimming happens
 * only when text() reads, and null and empty text are evened out only when sameContentAs()
 * compares.
 */
#include "records/PersonnelRecord.h"

#include "base/FieldCatalogue.h"

namespace {

// Null and empty text both become an invalid variant and everything else becomes text, so the
// integer 5 equals the text "5". Spaces still count.
QVariant normalised(const QVariant& value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
}

} // namespace

const QStringList& PersonnelRecord::columns()
{
    // Built once, on the first call. The order stays fixed afterwards, which positional reads and
    // binds over this list depend on.
    static const QStringList list = [] {
        QStringList result;
        for (const FieldDef& field : FieldCatalogue::fields()) {
            if (field.kind != FieldKind::Photo)
                result << QLatin1String(field.column);
        }
        return result;
    }();
    return list;
}

qint64 PersonnelRecord::id() const
{
    return m_id;
}

void PersonnelRecord::setId(qint64 id)
{
    m_id = id;
}

qint64 PersonnelRecord::version() const
{
    return m_version;
}

void PersonnelRecord::setVersion(qint64 version)
{
    m_version = version;
}

QVariant PersonnelRecord::value(const QString& column) const
{
    return m_values.value(column);
}

QString PersonnelRecord::text(const QString& column) const
{
    return m_values.value(column).toString().trimmed();
}

void PersonnelRecord::setValue(const QString& column, const QVariant& value)
{
    m_values.insert(column, value);
}

const Photo& PersonnelRecord::photo() const
{
    return m_photo;
}

void PersonnelRecord::setPhoto(const Photo& photo)
{
    m_photo = photo;
}

bool PersonnelRecord::sameContentAs(const PersonnelRecord& other) const
{
    for (const QString& column : columns()) {
        if (normalised(value(column)) != normalised(other.value(column)))
            return false;
    }
    if (m_photo.isNull() != other.m_photo.isNull())
        return false;
    return m_photo.isNull() || m_photo.image() == other.m_photo.image();
}

const QStringList& PersonnelRecord::keptColumns() const
{
    return m_kept;
}

void PersonnelRecord::keepStored(const QStringList& columns)
{
    // Names add up over repeated calls, and none is ever removed.
    for (const QString& column : columns) {
        if (!m_kept.contains(column, Qt::CaseInsensitive))
            m_kept << column;
    }
}
