#include "support/ScriptedMessages.h"

ScriptedMessages::ScriptedMessages()
{
    Messages::setSink(this);
}

ScriptedMessages::~ScriptedMessages()
{
    Messages::setSink(nullptr);
}

void ScriptedMessages::answerNext(bool yes)
{
    m_answers.append(yes);
}

const QList<ScriptedMessages::Shown>& ScriptedMessages::shown() const
{
    return m_shown;
}

QString ScriptedMessages::lastText() const
{
    return m_shown.isEmpty() ? QString() : m_shown.last().text;
}

bool ScriptedMessages::contains(const QString& text) const
{
    for (const Shown& message : m_shown) {
        if (message.text == text)
            return true;
    }
    return false;
}

void ScriptedMessages::clear()
{
    m_shown.clear();
}

void ScriptedMessages::show(MessageKind kind, QWidget*, const QString& caption, const QString& text)
{
    m_shown.append({kind, caption, text});
}

bool ScriptedMessages::ask(QWidget*, const QString& caption, const QString& text)
{
    m_shown.append({MessageKind::Question, caption, text});
    return m_answers.isEmpty() ? true : m_answers.takeFirst();
}
