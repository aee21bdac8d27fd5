#include "support/ScriptedMessages.h"

#include <QtTest>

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
    m_shown.append({ kind, caption, text });
}

bool ScriptedMessages::ask(QWidget*, const QString& caption, const QString& text)
{
    m_shown.append({ MessageKind::Question, caption, text });
    if (m_answers.isEmpty()) {
        // A question nobody scripted is a fault of the test or of the program: either way the
        // test must not go on as if the clerk had agreed.
        QTest::qFail(qPrintable(QStringLiteral("Unexpected question: “%1”").arg(text)), __FILE__, __LINE__);
        return false;
    }
    return m_answers.takeFirst();
}
