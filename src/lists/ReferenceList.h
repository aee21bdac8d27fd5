#pragma once

#include "lists/ReferenceListCatalogue.h"

#include <QList>
#include <QString>

class Database;

struct ReferenceEntry {
    qint64 id = 0;
    QString name;
};

// How an add or a rename ended. Only Saved wrote anything.
enum class EntryOutcome {
    Saved,
    EmptyName,
    NameHasQuote,
    Duplicate,
    Missing, // the row was deleted meanwhile
};

struct EntryResult {
    EntryOutcome outcome = EntryOutcome::Saved;
    ReferenceEntry entry; // the stored entry when Saved
};

// The rules of one reference list. Records keep list values as text, so a rename carries the
// new text into baseinfo; a delete leaves the records as they are.
class ReferenceList {
public:
    ReferenceList(Database& db, const ReferenceListDef& def);

    const ReferenceListDef& def() const;

    // In id order, which is the order the entries were added in.
    QList<ReferenceEntry> entries();

    // The name is trimmed first; a duplicate is an exact match of the trimmed name.
    EntryResult add(const QString& name);
    // Renames the entry and, in the same transaction, every record carrying its old text
    // (current and resigned staff alike). An unchanged name writes nothing.
    EntryResult rename(qint64 id, const QString& name);
    void remove(qint64 id);

private:
    EntryOutcome checkName(const QString& name) const;
    bool exists(const QString& name);

    Database& m_db;
    const ReferenceListDef& m_def;
    QString m_table;
    QString m_column;
};
