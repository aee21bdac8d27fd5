/*
 * Asks the user to type an archive key and hands the text back unchecked. The caller supplies the
 * prompt, runs the dialog and reads typedKey after it was accepted.
 */
#include "maintenance/ui/TfrmFileKey.h"

#include "base/ui/EntryKeys.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Names the file without its folder, which keeps the prompt short: for "D:/bak/a.dat" it shows
// "a.dat".
QString TfrmFileKey::backupPrompt(const QString& file)
{
    return QStringLiteral(
        "备份文件“%1”不是用本档案的密钥加密的。\n请输入这个备份的密钥恢复单上的密钥（空格可以省略）：")
        .arg(QFileInfo(file).fileName());
}

TfrmFileKey::TfrmFileKey(const QString& prompt, QWidget* parent)
    : QDialog(parent)
    , m_key(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmFileKey"));
    setWindowTitle(QStringLiteral("输入档案密钥"));
    auto* text = new QLabel(prompt, this);
    text->setWordWrap(true);
    text->setBuddy(m_key);
    m_key->setObjectName(QStringLiteral("FileKeyEdt"));
    m_key->setMinimumWidth(480);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    // Enter in the key field presses this button, so EntryKeys is only asked for Escape below.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_key);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    EntryKeys::install(this, EntryKeys::EscapeOnly);
}

// The text exactly as typed, spaces included, and possibly empty. It is also filled after a
// cancel, so the dialog's result has to be looked at first.
QString TfrmFileKey::typedKey() const
{
    return m_key->text();
}
