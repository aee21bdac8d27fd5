/*
 * Fills a given dialog with the postcode fields and buttons, and checks the two required fields.
 * The returned struct holds plain pointers to widgets the dialog owns, so copies are fine but none
 * may be used after the dialog is gone. Cancel is already connected to reject(); the save button
 * is left for the caller to connect.
 */
#include "tools/ui/PostcodeForm.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* addField(QDialog* dialog, QFormLayout* layout, const char* name, const QString& label)
{
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QString::fromLatin1(name));
    layout->addRow(label, field);
    return field;
}

} // namespace

PostcodeForm PostcodeForm::build(QDialog* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    PostcodeForm form;
    auto* fields = new QFormLayout;
    form.province = addField(dialog, fields, "ShengEdt", QStringLiteral("省份："));
    form.city = addField(dialog, fields, "CityEdt", QStringLiteral("城市："));
    form.areaCode = addField(dialog, fields, "QuhaoEdt", QStringLiteral("区号："));
    form.postcode = addField(dialog, fields, "YoubianEdt", QStringLiteral("邮编："));

    form.save = new QPushButton(QStringLiteral("保存(&S)"), dialog);
    form.save->setObjectName(QStringLiteral("SaveBtn"));
    form.cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    form.cancel->setObjectName(QStringLiteral("BitBtn2"));
    QObject::connect(form.cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(form.save);
    buttons->addWidget(form.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Each call links just two widgets, so the pairs must run in this order to form one chain.
    QWidget::setTabOrder(form.province, form.city);
    QWidget::setTabOrder(form.city, form.areaCode);
    QWidget::setTabOrder(form.areaCode, form.postcode);
    QWidget::setTabOrder(form.postcode, form.save);
    QWidget::setTabOrder(form.save, form.cancel);
    EntryKeys::install(dialog, EntryKeys::EnterAndEscape);
    // Comes after the layouts are filled, since the height is taken from the size hint they
    // produce.
    dialog->resize(320, dialog->sizeHint().height());
    return form;
}

// Tests the province before the city and stops at the first blank one, so the user sees one
// message at a time. Trimming serves the test only: a field of blanks counts as empty, yet its
// text stays unchanged. Area code and postcode may be empty.
bool PostcodeForm::requiredFieldsPresent(QDialog* dialog) const
{
    if (province->text().trimmed().isEmpty()) {
        Messages::information(dialog, QStringLiteral("请填写省份名称！"));
        province->setFocus();
        return false;
    }
    if (city->text().trimmed().isEmpty()) {
        Messages::information(dialog, QStringLiteral("请填写城市名称！"));
        city->setFocus();
        return false;
    }
    return true;
}
