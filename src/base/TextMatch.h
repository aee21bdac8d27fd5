#pragma once

#include <QString>
#include <QVariantList>

// A text column compared with what the user typed in a search: equal to it, or containing it.
// A missing value (null) reads as the empty text the lists show for it, so an empty search
// text finds it too.
struct TextMatch {
    QString condition; // e.g. "Name like ?"; the column comes from the caller's fixed list
    QVariantList values;

    static TextMatch of(const QString& column, const QString& text, bool exact);
};
