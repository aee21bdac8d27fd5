#include "base/ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace {

// The name this code gave a widget: a later apply() may replace it, a name set elsewhere never.
const char* const kGivenName = "accessibleNameGiven";
const char* const kCompanionField = "accessibleCompanionField";
const char* const kCompanionAction = "accessibleCompanionAction";

void giveName(QWidget* widget, const QString& name)
{
    QString current = widget->accessibleName();
    if (name.isEmpty() || current == name)
        return;
    if (!current.isEmpty() && current != widget->property(kGivenName).toString())
        return;
    widget->setAccessibleName(name);
    widget->setProperty(kGivenName, name);
}

QHash<const QWidget*, QLabel*> labelsByBuddy(QWidget* window)
{
    QHash<const QWidget*, QLabel*> labels;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A label may stand for a container whose field takes the focus for it.
        QWidget* field = label->buddy();
        while (field && field->focusProxy())
            field = field->focusProxy();
        if (field)
            labels.insert(field, label);
    }
    return labels;
}

} // namespace

namespace AccessibleNames {

void setCompanion(QAbstractButton* button, QWidget* field, const QString& action)
{
    button->setProperty(kCompanionField, QVariant::fromValue(static_cast<QObject*>(field)));
    button->setProperty(kCompanionAction, action);
    QObject::connect(field, &QObject::destroyed, button, [button] { button->setProperty(kCompanionField, {}); });
    giveName(button, action);
}

QString subjectOf(const QString& title)
{
    QString subject = fromCaption(title);
    if (subject.endsWith(QStringLiteral("管理")) && subject.size() > 2)
        subject.chop(2);
    return subject;
}

void nameList(QAbstractItemView* view, const QString& subject)
{
    giveName(view, subject + QStringLiteral("列表"));
}

QString fromCaption(const QString& text)
{
    QString name;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('&') && i + 1 < text.size() && text.at(i + 1) != QLatin1Char('&'))
            continue;
        if (c == QLatin1Char('&'))
            ++i;
        if (!c.isSpace())
            name += c;
    }
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

void apply(QWidget* root)
{
    QWidget* window = root->window();
    QHash<const QWidget*, QLabel*> labels = labelsByBuddy(root);
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        auto* field = const_cast<QWidget*>(it.key());
        // Qt finds a label of the same parent by itself; one in another container it does not.
        if (field->window() == window && field->parentWidget() != it.value()->parentWidget())
            giveName(field, fromCaption(it.value()->text()));
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        auto* field = qobject_cast<QWidget*>(button->property(kCompanionField).value<QObject*>());
        if (!field)
            continue;
        QLabel* label = labels.value(field);
        QString caption = label ? fromCaption(label->text()) : field->accessibleName();
        QString action = button->property(kCompanionAction).toString();
        giveName(button, caption.isEmpty() ? action : caption + QLatin1Char(' ') + action);
    }
    // A tool bar's overflow button, which shows the tools that do not fit, has no text.
    for (QToolButton* more : root->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        giveName(more, QStringLiteral("更多工具"));
    QString subject = subjectOf(window->windowTitle());
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        // Drop-down lists and completions are windows of their own, named by their owner;
        // a table's headers are parts of it.
        if (qobject_cast<QHeaderView*>(view) || view->window() != window)
            continue;
        if (view->accessibleName().isEmpty() && !subject.isEmpty())
            nameList(view, subject);
    }
}

} // namespace AccessibleNames
