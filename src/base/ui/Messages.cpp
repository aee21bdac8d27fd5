/*
 * Sends the program's messages to one replaceable sink, held in a pointer that starts at the
 * built-in message boxes. The functions in Messages only forward to that sink and hand back its
 * answer, so a sink set with setSink() takes over the calls made after it. The built-in sink shows
 * modal boxes, and its calls return once the user has answered.
 */
#include "base/ui/Messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

class MessageBoxSink : public MessageSink {
public:
    void show(MessageKind kind, QWidget* parent, const QString& caption, const QString& text) override
    {
        // Kinds other than Error and Warning, Question included, get the information icon.
        QMessageBox::Icon icon = kind == MessageKind::Error ? QMessageBox::Critical
            : kind == MessageKind::Warning                  ? QMessageBox::Warning
                                                            : QMessageBox::Information;
        QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
    }

    bool ask(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box counts as No, the one button with a rejecting role, so only a
        // pressed Yes gives true.
        return box.exec() == QMessageBox::Yes;
    }

    bool askRetry(QWidget* parent, const QString& caption, const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Retry | QMessageBox::Close, parent);
        box.button(QMessageBox::Retry)->setText(QStringLiteral("重试(&R)"));
        box.button(QMessageBox::Close)->setText(QStringLiteral("退出(&X)"));
        box.setDefaultButton(QMessageBox::Retry);
        // Escape counts as Close here, so dismissing the box gives false, the same as 退出.
        return box.exec() == QMessageBox::Retry;
    }
};

MessageBoxSink gBoxes;
MessageSink* gSink = &gBoxes;

} // namespace

namespace Messages {

void information(QWidget* parent, const QString& text, const QString& caption)
{
    gSink->show(MessageKind::Information, parent, caption, text);
}

void warning(QWidget* parent, const QString& text, const QString& caption)
{
    gSink->show(MessageKind::Warning, parent, caption, text);
}

void error(QWidget* parent, const QString& text, const QString& caption)
{
    gSink->show(MessageKind::Error, parent, caption, text);
}

bool question(QWidget* parent, const QString& text, const QString& caption)
{
    // The sink takes the caption before the text, the reverse of this function; both are QString,
    // so the compiler would not notice a swap.
    return gSink->ask(parent, caption, text);
}

bool retryOrQuit(QWidget* parent, const QString& text, const QString& caption)
{
    return gSink->askRetry(parent, caption, text);
}

void setSink(MessageSink* sink)
{
    // The sink is not owned: it must outlive its use here, until another one or nullptr is set.
    gSink = sink ? sink : &gBoxes;
}

} // namespace Messages
