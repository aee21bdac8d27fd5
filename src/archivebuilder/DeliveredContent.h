#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A custom-caption row (zdsz) as delivered.
struct DeliveredCaption {
    QString column;
    QString caption;
    bool renamable = false;
};

// A column of the main grid's delivered layout (fieldshow), in its delivered position.
struct DeliveredGridColumn {
    QString column;
    QString caption;
    int width = 0;
    bool shown = false;
};

// What a new archive holds besides its schema and the fixed delivered rows, as plain values:
// the builder knows the data layer alone, its caller knows the rights, the captions and the
// settings.
struct DeliveredContent {
    QStringList rightColumns; // the operator table's right columns, in the rights window's order
    QString administratorPasswordHash; // the stored form of the initial password
    QString organisationTitle; // empty keeps the delivered title
    QList<DeliveredCaption> captions;
    QList<DeliveredGridColumn> gridColumns;
};
