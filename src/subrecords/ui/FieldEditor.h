#pragma once

#include "subrecords/SubrecordModule.h"

#include <QObject>
#include <memory>

class Database;
class QWidget;

// The input of one entry field, whatever its kind: the dialog reads, sets and resets it
// through this interface alone. `left()` is emitted when the focus leaves a one-line input,
// `edited()` at each change the clerk makes to one.
class FieldEditor : public QObject {
    Q_OBJECT
public:
    // The editor of the field's kind; its widget carries the field's object name.
    static std::unique_ptr<FieldEditor> create(const EntryField& field, Database& db, QWidget* parent);

    const EntryField& field() const;
    virtual QWidget* widget() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Shows a stored value it cannot read, untouched since: saving must leave it as it is.
    virtual bool keepsStoredValue() const;
    // Back to what the field holds when the dialog opens for adding.
    void reset();

signals:
    void left();
    // The clerk changed the text (typed, pasted, picked from the calendar).
    void edited();

protected:
    explicit FieldEditor(const EntryField& field);

private:
    const EntryField& m_field;
};
