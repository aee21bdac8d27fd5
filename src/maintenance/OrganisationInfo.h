#pragma once

#include <QString>

class Database;

// The organisation's data in `baseset`, edited in "单位信息修改". The name (`Title`) comes
// with the delivered settings row and is only shown.
struct OrganisationInfo {
    QString title;
    QString fr; // legal representative
    QString yx; // e-mail
    QString dh; // telephone
    QString cz; // fax
    QString dz; // address
    QString jj; // description

    static OrganisationInfo load(Database& db);
    // Writes everything but the name.
    void save(Database& db) const;
};
