/*
 * Checks the form, stores a new postcode row and clears the fields for the next one; the caller
 * reads the stored rows through addedRows after the window has closed.
 */
#include "tools/ui/Tfrmyoubian_add.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QLineEdit>
#include <QPushButton>

Tfrmyoubian_add::Tfrmyoubian_add(QWidget* parent)
    : QDialog(parent)
    , m_form(PostcodeForm::build(this, QStringLiteral("添加邮编区号信息")))
{
    setObjectName(QStringLiteral("Tfrmyoubian_add"));
    connect(m_form.save, &QPushButton::clicked, this, &Tfrmyoubian_add::SaveBtnClick);
}

void Tfrmyoubian_add::SaveBtnClick()
{
    if (!m_form.requiredFieldsPresent(this))
        return;
    PostcodeRow row { 0, m_form.province->text().trimmed(), m_form.city->text().trimmed(),
        m_form.areaCode->text().trimmed(), m_form.postcode->text().trimmed() };
    try {
        PostcodeTable table(app().db());
        // A province and city already in the table stop the save before anything is written, and
        // the typed texts stay for correction.
        if (table.pairTaken(row.province, row.city)) {
            Messages::warning(
                this, QStringLiteral("要保存的省份和城市名与数据库中已有记录重复！"), QStringLiteral("记录重复"));
            m_form.province->setFocus();
            return;
        }
        // The list keeps what add() returns, not the local row, whose id is 0.
        m_added.append(table.add(row));
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("保存成功！"), QStringLiteral("成功"));
    for (QLineEdit* field : { m_form.province, m_form.city, m_form.areaCode, m_form.postcode })
        field->clear();
    m_form.province->setFocus();
}

QList<PostcodeRow> Tfrmyoubian_add::addedRows() const
{
    return m_added;
}
