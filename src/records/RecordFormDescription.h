#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Database;

// How the registration and edit windows lay out the catalogue's fields. Captions, kinds and
// reference lists come from the field catalogue; this adds only what is the form's own:
// the control's object name, its kind of input and its place. The order is the Enter order.
class RecordFormDescription {
public:
    enum class Control {
        LineEdit, // free text
        ListCombo, // editable drop-down filled from the field's reference list
        ChoiceCombo, // editable drop-down with fixed items
        FixedList, // fixed items, selection only
        OperatorCombo, // editable drop-down of the operators' names
        DatePicker,
        YearsEdit, // years of service: digits only, empty means 0
        Department, // department path, chosen with the picker
        Memo, // long text on a tab of its own
    };
    enum class Group { Basic, Unit, Other };

    struct Entry {
        const char* column;
        const char* objectName;
        Control control;
        Group group;
        bool wide; // takes a whole row of its group
    };

    static const std::vector<Entry>& entries();
    static const Entry* find(const QString& column);

    // The fixed items of a ChoiceCombo or FixedList.
    static QStringList choices(const QString& column);

    // The texts a reference list offers, in its stored order.
    static QStringList referenceValues(Database& db, const QString& table);
    static QStringList operatorNames(Database& db);

    // The captions in force: a renamed caption (zdsz with sg off) replaces the default one.
    static QHash<QString, QString> captions(Database& db);
};
