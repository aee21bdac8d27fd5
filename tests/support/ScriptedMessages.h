#pragma once

#include "base/ui/Messages.h"

#include <QList>
#include <QString>

// Records every message box instead of showing it, and answers questions from a script. A
// question the script has no answer for fails the running test, naming the question.
// Installed for its lifetime.
class ScriptedMessages : public MessageSink {
public:
    struct Shown {
        MessageKind kind;
        QString caption;
        QString text;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;

    void answerNext(bool yes);

    const QList<Shown>& shown() const;
    QString lastText() const;
    bool contains(const QString& text) const;
    void clear();

    void show(MessageKind kind, QWidget* parent, const QString& caption, const QString& text) override;
    bool ask(QWidget* parent, const QString& caption, const QString& text) override;

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
};
