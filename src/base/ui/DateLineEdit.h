#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// The one date input of the program: a line edit that takes what a clerk types as a whole
// (see DateEntry), writes it as yyyy-mm-dd on leaving and refuses what is no real date, the
// focus staying in the field; a calendar drops down from its button (or Alt+Down, F4).
// A stored value it cannot read is shown as stored, marked, and kept unless the user edits it.
class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static const QString kUnreadableHint; // "日期格式不正确"

    explicit DateLineEdit(QWidget* parent = nullptr);

    // An empty field is accepted as "no date" (off by default: the field needs a date).
    void setEmptyAllowed(bool allowed);
    bool emptyAllowed() const;
    // The refusal shown when the text is no date; DateEntry::kWrongFormatMessage by default.
    void setWrongDateMessage(const QString& text);

    // The date shown; an invalid date empties the field. Counts as the user's entry.
    void setDate(const QDate& date);
    // The date the text names; invalid when the field is empty or holds no real date.
    QDate date() const;

    // Shows a value read from the database; one that is no date is marked, not refused.
    void setStoredText(const QString& text);
    // What to store: the value given to setStoredText() as it was, unless the user changed
    // the field since; then the typed date as yyyy-mm-dd, or '' for an empty field.
    QString storedText() const;
    bool isEdited() const;
    bool isMarked() const;

    // The check of leaving the field, for callers about to use its value: normalises a typed
    // date, or shows the refusal, puts the focus back and returns false.
    bool acceptInput();

    void showCalendar();

signals:
    // The focus left the field with its value accepted (also an untouched stored value).
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool typedTextIsAccepted() const;
    void refuse();
    void setMarked(bool marked);

    QCalendarWidget* m_calendar = nullptr;
    QString m_stored;
    QString m_wrongDateMessage;
    bool m_emptyAllowed = false;
    bool m_edited = false;
    bool m_marked = false;
    bool m_refusing = false;
    bool m_showingStored = false;
    bool m_leaving = false;
    bool m_selectOnClick = false;
};
