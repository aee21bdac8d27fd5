#pragma once

#include <QString>

class QWidget;

enum class MessageKind { Information, Warning, Error, Question };

// Where message boxes go. The program shows real QMessageBoxes; tests install a sink that
// records each message and answers questions from a script.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(MessageKind kind, QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual bool ask(QWidget* parent, const QString& caption, const QString& text) = 0;
    // 重试/退出; true for 重试. Tests answer it as a question.
    virtual bool askRetry(QWidget* parent, const QString& caption, const QString& text)
    {
        return ask(parent, caption, text);
    }
};

// Every message box of the program goes through these.
namespace Messages {
void information(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
void warning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提醒"));
void error(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("错误"));
// Yes/No; true for Yes.
bool question(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
// 重试/退出 with an error icon; true for 重试.
bool retryOrQuit(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("错误"));

// nullptr restores the real message boxes.
void setSink(MessageSink* sink);
} // namespace Messages
