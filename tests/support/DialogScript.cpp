/*
 * Takes over DialogRunner's handler for as long as the object lives and answers each dialog passed
 * to it from the registered steps.
 */
#include "support/DialogScript.h"

#include "base/ui/DialogRunner.h"

DialogScript::DialogScript()
{
    DialogRunner::setHandler([this](QDialog& dialog) { return run(dialog); });
}

DialogScript::~DialogScript()
{
    DialogRunner::setHandler(nullptr);
}

void DialogScript::on(const QString& name, Step step)
{
    m_steps.insert(name, std::move(step));
}

const QStringList& DialogScript::opened() const
{
    return m_opened;
}

int DialogScript::run(QDialog& dialog)
{
    QString name = dialog.objectName();
    // The object name counts only when a step is registered under it; otherwise opened() records
    // the class name, even for a named dialog.
    if (name.isEmpty() || !m_steps.contains(name))
        name = QString::fromLatin1(dialog.metaObject()->className());
    m_opened.append(name);
    auto step = m_steps.find(name);
    if (step == m_steps.end())
        return QDialog::Rejected;
    Step current = step.value(); // a step may register further steps
    int result = current(dialog);
    dialog.done(result);
    return result;
}
