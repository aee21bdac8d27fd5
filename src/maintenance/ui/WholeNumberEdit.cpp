/*
 * A right-aligned spin box without arrows for whole numbers from 0 to a given maximum, which
 * selects its text on a click.
 */
#include "maintenance/ui/WholeNumberEdit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

WholeNumberEdit::WholeNumberEdit(int maximum, QWidget* parent)
    : QSpinBox(parent)
{
    setRange(0, maximum);
    setGroupSeparatorShown(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight);
    // Clicks on the text go to the inner line edit, so the filter has to sit there.
    lineEdit()->installEventFilter(this);
}

// Reads the text as it stands, an empty field counting as 0.
int WholeNumberEdit::number() const
{
    return cleanText().isEmpty() ? 0 : valueFromText(cleanText());
}

bool WholeNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The click places the cursor first; selecting afterwards keeps the whole text marked.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, this, &QAbstractSpinBox::selectAll);
    return QSpinBox::eventFilter(watched, event);
}
