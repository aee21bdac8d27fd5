#pragma once

#include <QHash>
#include <QString>

class Database;

// The printed record card of one employee (report template baseinfo.rmf): the texts its
// named objects get and the row it prints.
class RecordCard {
public:
    static QString templateName(); // baseinfo.rmf

    // Named text object -> text: the field captions in force (default caption while the
    // caption is not renamed) and Meo_Title, the organisation's name.
    static QHash<QString, QString> objectTexts(Database& db);

    // The row the card prints: a current employee with this number. A number typed but not
    // yet saved finds no row and gives an empty card.
    static QString dataSql(); // one bound value: the number
};
