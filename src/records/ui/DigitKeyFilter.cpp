/*
 * Checks the text of a key press before the target box sees it and swallows the whole press if one
 * character is refused.
 */
#include "records/ui/DigitKeyFilter.h"

#include <QKeyEvent>

DigitKeyFilter::DigitKeyFilter(QObject* parent, bool allowPoint)
    : QObject(parent)
    , m_allowPoint(allowPoint)
{
}

void DigitKeyFilter::install(QObject* target, bool allowPoint)
{
    // The target owns the filter, so both go together.
    target->installEventFilter(new DigitKeyFilter(target, allowPoint));
}

bool DigitKeyFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QString text = key->text();
    // Keys that type nothing (arrows, Backspace, Tab...) keep their work; so do shortcuts.
    if (text.isEmpty() || !text.at(0).isPrint() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9.
        if (!(c.isDigit() && c.unicode() < 128) && (c != QLatin1Char('.') || !m_allowPoint))
            return true;
    }
    return false;
}
