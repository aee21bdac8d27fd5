/*
 * Edits the organisation's data held in the archive. The constructor builds the fields and fills
 * them from OrganisationInfo::load; OKBtnClick gathers them into a new OrganisationInfo, saves it
 * and closes the dialog. The fields are the only copy of the data between loading and saving, so
 * cancelling needs no undoing.
 */
#include "maintenance/ui/Tfrmdwmc.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "maintenance/OrganisationInfo.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

Tfrmdwmc::Tfrmdwmc(QWidget* parent)
    : QDialog(parent)
    , m_jj(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Tfrmdwmc"));
    setWindowTitle(QStringLiteral("单位信息修改"));
    auto* form = new QFormLayout;
    m_title = addLine(QStringLiteral("Title"));
    // Shown for orientation only. A disabled field takes no focus, so the tab order and the first
    // focus below start with the next one.
    m_title->setEnabled(false);
    m_fr = addLine(QStringLiteral("fr"));
    m_yx = addLine(QStringLiteral("yx"));
    m_dh = addLine(QStringLiteral("dh"));
    m_cz = addLine(QStringLiteral("cz"));
    m_dz = addLine(QStringLiteral("dz"));
    m_jj->setObjectName(QStringLiteral("jj"));
    m_jj->setMinimumHeight(120);
    form->addRow(QStringLiteral("单位名称："), m_title);
    form->addRow(QStringLiteral("法人代表："), m_fr);
    form->addRow(QStringLiteral("电子邮箱："), m_yx);
    form->addRow(QStringLiteral("联系电话："), m_dh);
    form->addRow(QStringLiteral("传    真："), m_cz);
    form->addRow(QStringLiteral("详细地址："), m_dz);
    form->addRow(QStringLiteral("单位简介："), m_jj);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Each call links one pair, so together they form a chain from the first field that can be
    // edited to the cancel button. A new field has to be put between its two neighbours here.
    QWidget::setTabOrder(m_fr, m_yx);
    QWidget::setTabOrder(m_yx, m_dh);
    QWidget::setTabOrder(m_dh, m_cz);
    QWidget::setTabOrder(m_cz, m_dz);
    QWidget::setTabOrder(m_dz, m_jj);
    QWidget::setTabOrder(m_jj, ok);
    QWidget::setTabOrder(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &Tfrmdwmc::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EntryKeys::install(this, EntryKeys::EnterAndEscape);

    OrganisationInfo info = OrganisationInfo::load(app().db());
    m_title->setText(info.title);
    m_fr->setText(info.fr);
    m_yx->setText(info.yx);
    m_dh->setText(info.dh);
    m_cz->setText(info.cz);
    m_dz->setText(info.dz);
    m_jj->setPlainText(info.jj);
    // Done last, when the fields are filled, so that typing can begin at once.
    m_fr->setFocus();
}

// The dialog owns the new field, and the form layout only places it. The object name is what the
// field can be found by, so it should stay unique in this window.
QLineEdit* Tfrmdwmc::addLine(const QString& name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
}

void Tfrmdwmc::OKBtnClick()
{
    if (m_title->text().trimmed().isEmpty()) {
        Messages::warning(this, QStringLiteral("请填写单位名称！"));
        return;
    }
    // The title is not copied into this object, because it cannot be edited here. Making the title
    // field editable would also need a line for it in this list.
    OrganisationInfo info;
    info.fr = m_fr->text().trimmed();
    info.yx = m_yx->text().trimmed();
    info.dh = m_dh->text().trimmed();
    info.cz = m_cz->text().trimmed();
    info.dz = m_dz->text().trimmed();
    // Taken with its spaces and line breaks, while the single-line fields above are trimmed.
    info.jj = m_jj->toPlainText();
    try {
        info.save(app().db());
    } catch (const DbError& error) {
        // The dialog stays open after an error, so what was typed is not lost and can be saved
        // again.
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("保存成功！"));
    accept();
}
