#pragma once

#include <QString>
#include <optional>

class Database;

// The employee number offered to the operator when automatic numbering is on. It is only a
// suggestion: uniqueness is checked when the record is saved.
class NumberProposal {
public:
    // The number that follows lastNumber (the newest current employee's, or none when there is
    // no current employee), written with idLength digits. A number that is not an integer gives
    // no proposal; a number that outgrows idLength is never cut.
    static std::optional<QString> after(const std::optional<QString>& lastNumber, int idLength);

    // Reads the setting isadd and id_length and the newest current employee; nothing when
    // automatic numbering is off. Numbers that any record holds, resigned staff included, are
    // passed over.
    static std::optional<QString> propose(Database& db);
};
