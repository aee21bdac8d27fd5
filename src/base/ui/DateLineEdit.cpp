#include "base/ui/DateLineEdit.h"

#include "base/Clock.h"
#include "base/DateEntry.h"
#include "base/TextRules.h"
#include "base/ui/AccessibleNames.h"
#include "base/ui/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

const QString DateLineEdit::kUnreadableHint = QStringLiteral("日期格式不正确");

DateLineEdit::DateLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_wrongDateMessage(DateEntry::kWrongFormatMessage)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期"));
    // The button Qt makes for the action; a screen reader says "出生日期 选择日期".
    for (QObject* shown : drop->associatedObjects()) {
        if (auto* button = qobject_cast<QAbstractButton*>(shown))
            AccessibleNames::setCompanion(button, this, QStringLiteral("选择日期"));
    }
    connect(drop, &QAction::triggered, this, &DateLineEdit::showCalendar);
    // Any text but a stored value being shown is an entry to check on leaving.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_showingStored)
            return;
        m_edited = true;
        setMarked(false);
    });
    // Return where no window turns it into Tab, and callers that end an entry themselves.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!m_leaving && acceptInput())
            emit left();
    });
}

void DateLineEdit::setEmptyAllowed(bool allowed)
{
    m_emptyAllowed = allowed;
}

bool DateLineEdit::emptyAllowed() const
{
    return m_emptyAllowed;
}

void DateLineEdit::setWrongDateMessage(const QString& text)
{
    m_wrongDateMessage = text;
}

void DateLineEdit::setDate(const QDate& date)
{
    setText(toStoredDate(date));
    m_edited = true;
    setMarked(false);
}

QDate DateLineEdit::date() const
{
    return DateEntry::parse(text()).value_or(QDate());
}

void DateLineEdit::setStoredText(const QString& text)
{
    m_stored = text;
    m_showingStored = true;
    setText(text);
    m_showingStored = false;
    m_edited = false;
    setMarked(!text.trimmed().isEmpty() && !DateEntry::parse(text));
}

QString DateLineEdit::storedText() const
{
    if (!m_edited)
        return m_stored;
    return DateEntry::normalise(text()).value_or(text().trimmed());
}

bool DateLineEdit::isEdited() const
{
    return m_edited;
}

bool DateLineEdit::isMarked() const
{
    return m_marked;
}

bool DateLineEdit::typedTextIsAccepted() const
{
    if (!m_edited)
        return true;
    if (text().trimmed().isEmpty())
        return m_emptyAllowed;
    return DateEntry::parse(text()).has_value();
}

bool DateLineEdit::acceptInput()
{
    if (!typedTextIsAccepted()) {
        refuse();
        return false;
    }
    if (m_edited) {
        std::optional<QString> date = DateEntry::normalise(text());
        if (date && *date != text())
            setText(*date);
        else if (!date)
            clear();
    }
    return true;
}

void DateLineEdit::refuse()
{
    if (m_refusing)
        return;
    m_refusing = true;
    Messages::information(this, m_wrongDateMessage);
    m_refusing = false;
    setFocus();
    // A message box or a click elsewhere moves the focus again once this returns.
    QTimer::singleShot(0, this, [this] {
        setFocus();
        selectAll();
    });
}

void DateLineEdit::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    setStyleSheet(marked ? QStringLiteral("DateLineEdit { border: 1px solid red; }") : QString());
    setToolTip(marked ? kUnreadableHint : QString());
}

void DateLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click into the field takes the whole date, so that typing replaces it as after Enter.
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void DateLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void DateLineEdit::focusOutEvent(QFocusEvent* event)
{
    m_leaving = true;
    QLineEdit::focusOutEvent(event);
    m_leaving = false;
    Qt::FocusReason reason = event->reason();
    // The calendar, a message box or another program taking the focus is no leaving.
    if (m_refusing || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    if (acceptInput())
        emit left();
}

bool DateLineEdit::focusNextPrevChild(bool next)
{
    // Tab and Enter do not leave a field that holds no date.
    if (!typedTextIsAccepted()) {
        refuse();
        return true;
    }
    return QLineEdit::focusNextPrevChild(next);
}

void DateLineEdit::keyPressEvent(QKeyEvent* event)
{
    bool drop
        = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier));
    if (drop) {
        showCalendar();
        return;
    }
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A date that is no date does not reach the window's default button either.
    if (enter && !typedTextIsAccepted()) {
        refuse();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateLineEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(objectName() + QStringLiteral("Calendar"));
        auto pick = [this](QDate date) {
            setDate(date);
            emit textEdited(text()); // a pick is the clerk's change as much as typing is
            m_calendar->hide();
            setFocus();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : Clock::today());
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
