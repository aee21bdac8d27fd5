/*
 * Loads one postcode row by its id into the form and, on saving, writes the trimmed texts back
 * under the same id. After a refusal or a database error the window stays open with the texts as
 * typed.
 */
#include "tools/ui/Tfrmyoubian_edit.h"

#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QLineEdit>
#include <QPushButton>

Tfrmyoubian_edit::Tfrmyoubian_edit(qint64 id, QWidget* parent)
    : QDialog(parent)
    , m_form(PostcodeForm::build(this, QStringLiteral("修改邮编区号信息")))
    , m_original(PostcodeTable(app().db()).find(id))
{
    setObjectName(QStringLiteral("Tfrmyoubian_edit"));
    m_form.province->setText(m_original.province);
    m_form.city->setText(m_original.city);
    m_form.areaCode->setText(m_original.telId);
    m_form.postcode->setText(m_original.postId);
    connect(m_form.save, &QPushButton::clicked, this, &Tfrmyoubian_edit::SaveBtnClick);
}

void Tfrmyoubian_edit::SaveBtnClick()
{
    if (!m_form.requiredFieldsPresent(this))
        return;
    PostcodeRow row { m_original.id, m_form.province->text().trimmed(), m_form.city->text().trimmed(),
        m_form.areaCode->text().trimmed(), m_form.postcode->text().trimmed() };
    try {
        PostcodeTable table(app().db());
        // An unchanged province and city skip the lookup, so a new postcode alone can't be refused
        // as a duplicate, even if the pair already occurs twice.
        const bool samePair = row.province == m_original.province && row.city == m_original.city;
        if (!samePair && table.pairTaken(row.province, row.city, row.id)) {
            Messages::warning(
                this, QStringLiteral("修改后的省份和城市名与数据库中已有记录重复！"), QStringLiteral("记录重复"));
            m_form.province->setFocus();
            return;
        }
        table.update(row);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // Set only after update() has returned without an error, so a failed write never reaches
    // savedRow.
    m_saved = row;
    Messages::information(this, QStringLiteral("保存成功！"), QStringLiteral("成功"));
    accept();
}

PostcodeRow Tfrmyoubian_edit::savedRow() const
{
    return m_saved;
}
