/*
 * Turns an entry field's description into a live input and gives the dialog one way to read, set
 * and reset it. create() picks a line, choice or memo editor by the field's kind; reset() works
 * out the starting text and passes it through the virtual setText(), so each editor applies its
 * own rules to it. Only line editors emit left() and edited(), so choices and memos get no check
 * on leaving and are first checked when saving. The widget belongs to its Qt parent, the editor
 * itself to the caller.
 */
#include "subrecords/ui/FieldEditor.h"

#include "base/Clock.h"
#include "base/TextRules.h"
#include "base/ui/DateLineEdit.h"
#include "records/RecordFormDescription.h"
#include "records/ui/DigitKeyFilter.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// A click into an amount selects it all, so that typing replaces it.
class SelectAllOnClick : public QObject {
public:
    // Being a child of the line edit, the filter needs no owner and is deleted with it.
    explicit SelectAllOnClick(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs before the line edit handles the release, so the selection waits for the
        // next turn of the event loop. With m_edit as context the call is dropped if the input is
        // gone by then.
        if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->selectAll(); });
        return false;
    }

private:
    QLineEdit* m_edit;
};

class LineEditor : public FieldEditor {
public:
    LineEditor(const EntryField& field, QWidget* parent)
        : FieldEditor(field)
    {
        bool date = field.kind == EntryField::Kind::Date || field.kind == EntryField::Kind::DatePicker;
        if (date) {
            // The date input checks and rewrites its own text on leaving.
            auto* dateEdit = new DateLineEdit(parent);
            // Only the plain Date kind may be left empty; a DatePicker must hold a date.
            dateEdit->setEmptyAllowed(field.kind == EntryField::Kind::Date);
            if (!field.wrongText.isEmpty())
                dateEdit->setWrongDateMessage(field.wrongText);
            connect(dateEdit, &DateLineEdit::left, this, &FieldEditor::left);
            connect(dateEdit, &QLineEdit::textEdited, this, &FieldEditor::edited);
            m_date = dateEdit;
            m_edit = dateEdit;
            // Leaving here keeps editingFinished unconnected for dates, which report leaving
            // through their own signal.
            return;
        }
        m_edit = new QLineEdit(parent);
        if (field.numeric()) {
            DigitKeyFilter::install(m_edit, field.kind == EntryField::Kind::Money);
            new SelectAllOnClick(m_edit);
        }
        connect(m_edit, &QLineEdit::editingFinished, this, &FieldEditor::left);
        connect(m_edit, &QLineEdit::textEdited, this, &FieldEditor::edited);
    }
    QWidget* widget() const override
    {
        return m_edit;
    }
    QString text() const override
    {
        return m_edit->text();
    }
    bool keepsStoredValue() const override
    {
        // m_date is null for anything but a date, so other inputs never claim to keep a stored
        // value.
        return m_date && m_date->isMarked();
    }
    void setText(const QString& text) override
    {
        if (m_date)
            m_date->setStoredText(text);
        else
            m_edit->setText(text);
    }

private:
    QLineEdit* m_edit = nullptr;
    DateLineEdit* m_date = nullptr;
};

class ChoiceEditor : public FieldEditor {
public:
    ChoiceEditor(const EntryField& field, Database& db, QWidget* parent)
        : FieldEditor(field)
    {
        m_combo = new QComboBox(parent);
        // A reference table, when named, takes the place of the fixed choices.
        m_combo->addItems(field.choicesTable.isEmpty()
                ? field.choices
                : RecordFormDescription::referenceValues(db, field.choicesTable));
        m_combo->setEditable(field.freeText);
        // A filled combo box would otherwise show its first item as if the clerk had chosen it.
        m_combo->setCurrentIndex(-1);
    }
    QWidget* widget() const override
    {
        return m_combo;
    }
    QString text() const override
    {
        return m_combo->currentText();
    }
    void setText(const QString& text) override
    {
        // The match is exact and case-sensitive. With A and B in the list, a stored C is appended
        // and selected at index 2; an empty text that is not in the list gives -1, no choice.
        int index = m_combo->findText(text);
        // A stored value the list no longer offers is shown as stored and kept.
        if (index < 0 && !text.isEmpty()) {
            m_combo->addItem(text);
            index = m_combo->count() - 1;
        }
        m_combo->setCurrentIndex(index);
        if (index < 0 && m_combo->isEditable())
            m_combo->setEditText(QString());
    }

private:
    QComboBox* m_combo;
};

class MemoEditor : public FieldEditor {
public:
    MemoEditor(const EntryField& field, QWidget* parent)
        : FieldEditor(field)
    {
        m_edit = new QPlainTextEdit(parent);
        // Tab moves on to the next input instead of being typed into the memo.
        m_edit->setTabChangesFocus(true);
        m_edit->setMinimumHeight(80);
    }
    QWidget* widget() const override
    {
        return m_edit;
    }
    QString text() const override
    {
        return m_edit->toPlainText();
    }
    void setText(const QString& text) override
    {
        m_edit->setPlainText(text);
    }

private:
    QPlainTextEdit* m_edit;
};

} // namespace

// Only the reference is stored, so the field must live longer than the editor.
FieldEditor::FieldEditor(const EntryField& field)
    : m_field(field)
{
}

std::unique_ptr<FieldEditor> FieldEditor::create(const EntryField& field, Database& db, QWidget* parent)
{
    std::unique_ptr<FieldEditor> editor;
    if (field.kind == EntryField::Kind::Choice)
        editor = std::make_unique<ChoiceEditor>(field, db, parent);
    else if (field.kind == EntryField::Kind::Memo)
        editor = std::make_unique<MemoEditor>(field, parent);
    else
        editor = std::make_unique<LineEditor>(field, parent);
    // The dialog finds inputs by this name when it moves the focus, for instance after a refusal.
    editor->widget()->setObjectName(field.objectName);
    return editor;
}

bool FieldEditor::keepsStoredValue() const
{
    return false;
}

const EntryField& FieldEditor::field() const
{
    return m_field;
}

void FieldEditor::reset()
{
    switch (m_field.initial) {
    case EntryField::Default::Today:
        setText(toStoredDate(Clock::today()));
        break;
    case EntryField::Default::TodayMinus30:
        setText(toStoredDate(Clock::today().addDays(-30)));
        break;
    case EntryField::Default::Zero:
        setText(QStringLiteral("0"));
        break;
    case EntryField::Default::FirstChoice:
        setText(m_field.choices.value(0));
        break;
    case EntryField::Default::None:
        // A DatePicker cannot be empty, so even without a default it starts with today.
        setText(m_field.kind == EntryField::Kind::DatePicker ? toStoredDate(Clock::today()) : QString());
        break;
    }
    // Comes last because a fixed value overrides whatever default was set above.
    if (!m_field.fixedValue.isEmpty())
        setText(m_field.fixedValue);
}
