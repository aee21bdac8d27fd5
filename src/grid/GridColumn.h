#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <Qt>
#include <functional>

// What a column holds, for showing, sorting and exporting it: dates are text yyyy-mm-dd,
// money is integer units of 1/10000 shown as decimals.
enum class GridValueKind { Text, Date, Number, Money };

// One column of a list grid. `field` is a column name or expression from a fixed list in
// the code (never user text); it is also the key under which the column's layout is saved.
struct GridColumn {
    QString field;
    QString caption;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool visible = true; // hidden columns are not read from the database (but see readHidden)
    bool numeric = false; // sorted and summed as a number
    GridValueKind kind = GridValueKind::Text; // Number and Money sort as numbers too
    bool readHidden = false; // read although hidden: printed but not shown
    // Hides a sensitive value: what the list shows (output false) or prints and exports
    // (output true) of the stored value of the row with this key. Empty: shown as stored.
    std::function<QVariant(qint64 key, const QVariant& value, bool output)> mask = {};
};

// What the footer row shows under one column.
struct GridFooterCell {
    enum class Kind { Text, Count, Sum };
    QString field;
    Kind kind = Kind::Text;
    QString text;
    std::function<QString(qint64)> format; // how a sum is written; plain number when empty
};

// The rows a grid lists: select from `from` where `condition` (with `values` bound to its
// question marks) in the order of the integer `key`. Table and condition come from fixed
// pieces of code.
struct GridSource {
    QString from;
    QString key = QStringLiteral("id");
    QString condition;
    QList<QVariant> values;
    // Values bound to question marks in `from` itself (a derived table), before `values`.
    QList<QVariant> fromValues;
    // A cheaper statement giving the number of rows of the whole source, with the same values
    // bound; empty: they are counted with the condition.
    QString countQuery;
};
