/*
 * Filters key presses for the whole application and acts on those meant for widgets of one window.
 * Enter is swallowed and sent on to the same widget as Tab, Escape closes the window, and what the
 * filter returns false for reaches the widget unchanged.
 */
#include "base/ui/EntryKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {
const char* const kKeepEnter = "entryKeysKeepEnter";
}

EntryKeys::EntryKeys(QWidget* window, Options options)
    : QObject(window)
    , m_window(window)
    , m_options(options)
{
}

void EntryKeys::install(QWidget* window, Options options)
{
    auto* filter = new EntryKeys(window, options);
    // Installed on the application because a filter on the window would miss keys sent to its
    // child widgets; the window owns the filter, so both go together.
    qApp->installEventFilter(filter);
}

void EntryKeys::keepEnter(QWidget* field)
{
    field->setProperty(kKeepEnter, true);
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && m_options != EnterOnly) {
        m_window->close();
        return true;
    }
    bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || m_options == EscapeOnly || key->modifiers() & Qt::ControlModifier)
        return false;
    if (widget->property(kKeepEnter).toBool())
        return false;
    // Multi-line texts keep Enter for new lines; buttons keep it for pressing.
    if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
        || qobject_cast<QAbstractButton*>(widget))
        return false;
    // Moving on as Tab does keeps each window's own tab order.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Passes through this filter again, where Tab fails the Enter test and goes on to the widget.
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}
