/*
 * Asks for the reason of a reveal and closes with Accepted only when there is one. The OK button
 * runs confirm, which tests the same trimmed text that reason returns, so the caller gets a
 * non-empty reason after acceptance. The caller reads it while the dialog object still exists.
 */
#include "privacy/ui/TfrmReveal.h"

#include "base/ui/Messages.h"
#include "privacy/SensitiveReveal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmReveal::TfrmReveal(const QString& what, QWidget* parent)
    : QDialog(parent)
    , m_reason(new QComboBox(this))
{
    setObjectName(QStringLiteral("TfrmReveal"));
    setWindowTitle(QStringLiteral("显示敏感信息"));
    m_reason->setObjectName(QStringLiteral("ReasonCmb"));
    m_reason->setEditable(true);
    m_reason->addItems(SensitiveReveal::reasons());
    // Adding items to an empty combo box selects the first one. Clearing the selection makes the
    // operator choose or type a reason instead of confirming a preset.
    m_reason->setCurrentIndex(-1);
    m_reason->setMinimumWidth(260);
    auto* what_ = new QLabel(what, this);
    what_->setObjectName(QStringLiteral("LblWhat"));
    auto* note = new QLabel(QStringLiteral("显示的原因将记入档案变更记录。"), this);
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("SureBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmReveal::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("显示项目："), what_);
    form->addRow(QStringLiteral("显示原因："), m_reason);
    form->addRow(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
}

QString TfrmReveal::reason() const
{
    // Trimming makes a reason of blanks only count as empty, so confirm refuses it.
    return m_reason->currentText().trimmed();
}

void TfrmReveal::confirm()
{
    if (reason().isEmpty()) {
        Messages::warning(this, QStringLiteral("请填写或选择显示的原因！"));
        m_reason->setFocus();
        return;
    }
    accept();
}
