#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// One of the nine value lists the personnel forms offer in their drop-down boxes.
struct ReferenceListDef {
    const char* table; // the list's table
    const char* valueColumn; // its one text column
    const char* baseinfoColumn; // the baseinfo column holding its values as text, or nullptr
    const char* right; // the operator right that opens its editor
    const char* noun; // the word every caption and message of the editor uses
    const char* windowName; // object names of the editor's window, dialog and edit box
    const char* dialogName;
    const char* editName;

    // The editor's texts, built from the noun.
    QString windowCaption() const;
    QString columnTitle() const;
    QString addCaption() const;
    QString modifyCaption() const;
    QString label() const;
    QString emptyNameText() const;
    QString quoteText() const;
    QString duplicateOnAddText(const QString& name) const;
    QString duplicateOnRenameText() const;
    QString deleteQuestion(const QString& name) const;
    QString nothingToDeleteText() const;
    QString nothingToModifyText() const;
    QString nothingToExportText() const;
};

class ReferenceListCatalogue {
public:
    // The nine lists in the order the settings menu shows them.
    static const std::vector<ReferenceListDef>& lists();
    // nullptr for any name that is not one of the nine tables.
    static const ReferenceListDef* find(QStringView table);
};
