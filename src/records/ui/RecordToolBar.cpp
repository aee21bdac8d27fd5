/*
 * Builds a fixed, non-floating tool bar whose buttons each run one callback; buttons stand in the
 * order of the calls to add.
 */
#include "records/ui/RecordToolBar.h"

#include <QToolButton>

RecordToolBar::RecordToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
}

QToolButton* RecordToolBar::add(
    const QString& text, const char* objectName, QStyle::StandardPixmap icon, std::function<void()> action)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setIcon(style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click leaves the keyboard focus in the field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, std::move(action));
    addWidget(button);
    return button;
}
