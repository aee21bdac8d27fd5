#pragma once

#include <QString>

// Which personnel record (baseinfo row) a history entry belongs to, worked out by the capture
// when the entry is written, so that a person's history holds together across new numbers and
// never borrows another person's name. A record's own entries belong to it; a row of a table
// linked by number keeps the person it was written for, and changes hands only when its
// number is changed to one that a record holds (renumbering, reinstatement's move).
class ChangePerson {
public:
    struct Row {
        QString table;
        QString action; // "I", "U" or "D"
        QString key; // the row's key as the trigger reads it (new.rowid, old.id, ...)
        QString number; // the row's number column as the trigger reads it, or empty
        QString oldNumber; // on an update: the number before it
    };
    // An SQL expression both engines take that gives the record's id, or null.
    static QString expression(const Row& row);
};
