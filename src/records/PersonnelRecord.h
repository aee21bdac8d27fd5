#pragma once

#include "records/Photo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// One baseinfo row as the registration and edit windows hold it: the catalogue's columns
// by name, and the photograph.
class PersonnelRecord {
public:
    // The columns a form reads and writes: every catalogue field but the photograph.
    static const QStringList& columns();

    qint64 id() const; // 0 until the row is stored
    void setId(qint64 id);
    // The row's version when it was read or last saved through this record.
    qint64 version() const;
    void setVersion(qint64 version);

    QVariant value(const QString& column) const;
    QString text(const QString& column) const; // trimmed
    void setValue(const QString& column, const QVariant& value);

    // Columns whose stored value this record does not hold (it was shown masked): saving the
    // record leaves them as they are stored.
    const QStringList& keptColumns() const;
    void keepStored(const QStringList& columns);

    const Photo& photo() const;
    void setPhoto(const Photo& photo);

    // Same column values (an empty text equals a null) and the same stored photo bytes.
    bool sameContentAs(const PersonnelRecord& other) const;

private:
    qint64 m_id = 0;
    qint64 m_version = 0;
    QHash<QString, QVariant> m_values;
    QStringList m_kept;
    Photo m_photo;
};
