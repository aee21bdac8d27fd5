#include "main/ui/Tfrmzdsz_edit.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "main/CaptionSettings.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

Tfrmzdsz_edit::Tfrmzdsz_edit(const QString& column, const QString& name, const QString& oldName, QWidget* parent)
    : QDialog(parent)
    , m_oldName(new QLabel(oldName, this))
    , m_newName(new QLineEdit(name, this))
    , m_column(new QLabel(column, this))
{
    setObjectName(QStringLiteral("Tfrmzdsz_edit"));
    setWindowTitle(QStringLiteral("修改项目名称"));
    m_oldName->setObjectName(QStringLiteral("Lbloldname"));
    m_newName->setObjectName(QStringLiteral("NewNameEdt"));
    m_column->setObjectName(QStringLiteral("Lblzdname"));
    // The hidden label serves as storage: confirm() reads the column to rename back from its text.
    m_column->hide();
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("SureBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // With auto-default off on both buttons, Enter in the edit box presses neither. It only moves
    // the focus to the OK button, so saving takes a further, deliberate step.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(m_newName, &QLineEdit::returnPressed, ok, qOverload<>(&QWidget::setFocus));
    connect(ok, &QPushButton::clicked, this, &Tfrmzdsz_edit::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("项目初始名称："), m_oldName);
    form->addRow(QStringLiteral("输入新项目名称："), m_newName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    form->addRow(m_column);
}

void Tfrmzdsz_edit::confirm()
{
    // Trimming comes first, so an entry of spaces alone counts as empty.
    QString name = m_newName->text().trimmed();
    if (name.isEmpty()) {
        Messages::warning(this, QStringLiteral("请输入新修改的项目名称！"));
        m_newName->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CaptionSettings::rename(app().db(), m_column->text(), name);
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    } catch (const std::invalid_argument&) {
        // rename() signals with this exception that the column may not be renamed; as with a
        // database error, the dialog stays open.
        QApplication::restoreOverrideCursor();
        Messages::information(this, QStringLiteral("此项目不可以修改！"));
        return;
    }
    QApplication::restoreOverrideCursor();
    Messages::information(this, QStringLiteral("项目名称修改成功！"));
    accept();
}
