/*
 * Edits the two birthday reminder settings in a single modeless window that deletes itself on
 * closing. The static functions reach that window through a guarded pointer, the constructor fills
 * it from the database, and the confirm button checks, stores and announces the values before
 * closing.
 */
#include "main/ui/Tfrmbirthset.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "main/BirthdaySettings.h"
#include "maintenance/ui/WholeNumberEdit.h"
#include "settings/AppContext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer does not own the window; it turns null when the window is destroyed, whether by closing
// or along with its owner.
QPointer<Tfrmbirthset> g_instance;
}

// The owner counts only when a window is created; a call while one is open returns that one and
// ignores the argument.
Tfrmbirthset* Tfrmbirthset::open(QWidget* owner)
{
    if (!g_instance) {
        g_instance = new Tfrmbirthset(owner);
        g_instance->show();
    }
    return g_instance;
}

Tfrmbirthset* Tfrmbirthset::instance()
{
    return g_instance;
}

Tfrmbirthset::Tfrmbirthset(QWidget* owner)
    : QDialog(owner)
    , m_enabled(new QCheckBox(QStringLiteral("软件启动时启用生日提醒"), this))
    , m_days(new WholeNumberEdit(BirthdaySettings::kMaxDays, this))
{
    setObjectName(QStringLiteral("Tfrmbirthset"));
    setWindowTitle(QStringLiteral("生日提醒设置"));
    // Closing destroys the window, so the next open() builds a new one and reads the settings
    // afresh; callers must not keep the pointer beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_enabled->setObjectName(QStringLiteral("IsBirthBox"));
    m_days->setObjectName(QStringLiteral("AlertDaysEdt"));
    m_days->setFixedWidth(60);
    auto* before = new QLabel(QStringLiteral("生日提前"), this);
    before->setBuddy(m_days);
    auto* after = new QLabel(QStringLiteral("天提醒"), this);
    auto* sure = new QPushButton(QStringLiteral("确定(&O)"), this);
    sure->setObjectName(QStringLiteral("SureBtn"));
    sure->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // An auto-default button takes over as default while it has focus; switching this off leaves
    // the confirm button as the default.
    cancel->setAutoDefault(false);
    connect(sure, &QPushButton::clicked, this, &Tfrmbirthset::SureBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(before);
    daysRow->addWidget(m_days);
    daysRow->addWidget(after);
    daysRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    layout->addLayout(daysRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    EntryKeys::install(this, EntryKeys::EscapeOnly);
    load();
}

Tfrmbirthset::~Tfrmbirthset()
{
    // Clears the pointer before the base destructors run, so instance() no longer hands out a
    // half-destroyed window. The comparison spares a pointer to another window.
    if (g_instance == this)
        g_instance = nullptr;
}

void Tfrmbirthset::load()
{
    try {
        BirthdaySettings settings = BirthdaySettings::load(app().db());
        m_enabled->setChecked(settings.enabled);
        m_days->setValue(settings.days);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Nothing is stored until check() has no objection. A refusal or a database error leaves the
// window open with the entries intact for another try. The signal goes out only after a successful
// save and before close(), while the window still exists.
void Tfrmbirthset::SureBtnClick()
{
    BirthdaySettings settings { m_enabled->isChecked(), m_days->number() };
    if (std::optional<QString> refusal = settings.check()) {
        Messages::warning(this, *refusal);
        m_days->setFocus();
        return;
    }
    try {
        settings.save(app().db());
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("生日提醒参数保存成功！"));
    emit saved(settings.days);
    close();
}
