/*
 * Edits one name of a reference list, either adding entries repeatedly or renaming a single one.
 * Saving trims the text and hands it to the ReferenceList, whose outcome refused() turns into a
 * message. After a success the saved signal carries the stored entry to the owner before the
 * confirmation appears, so the owner's grid can already show the change behind it.
 */
#include "lists/ui/ReferenceListDialog.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The list is kept by reference and must outlive the dialog; the current entry is copied, so later
// changes in the owner's grid do not affect it.
ReferenceListDialog::ReferenceListDialog(ReferenceList& list, Mode mode, const ReferenceEntry& current, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_mode(mode)
    , m_current(current)
{
    const ReferenceListDef& def = list.def();
    setObjectName(QString::fromLatin1(def.dialogName));
    setWindowTitle(mode == Mode::Add ? def.addCaption() : def.modifyCaption());

    auto* label = new QLabel(def.label(), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::fromLatin1(def.editName));
    m_edit->setMinimumWidth(200);
    label->setBuddy(m_edit);
    if (mode == Mode::Modify)
        m_edit->setText(current.name);

    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    // As the default button, it lets Enter in the edit box trigger a save.
    save->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("ExitBtn"));
    connect(save, &QPushButton::clicked, this, &ReferenceListDialog::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    setTabOrder(m_edit, save);
    setTabOrder(save, exit);
    EntryKeys::install(this);
    m_edit->setFocus();
}

// Trimmed here as well as in the list, so that a duplicate message quotes the name as it was
// compared.
void ReferenceListDialog::saveClick()
{
    QString name = m_edit->text().trimmed();
    if (m_mode == Mode::Add)
        saveAdd(name);
    else
        saveModify(name);
}

// The typed text stays in the box after a refusal, so it can be corrected rather than entered
// again. The switch names each outcome without a default; a new one needs its own case, or it
// would return true with no message.
bool ReferenceListDialog::refused(EntryOutcome outcome, const QString& name)
{
    const ReferenceListDef& def = m_list.def();
    switch (outcome) {
    case EntryOutcome::Saved:
        return false;
    case EntryOutcome::EmptyName:
        Messages::information(this, def.emptyNameText());
        break;
    case EntryOutcome::NameHasQuote:
        Messages::information(this, def.quoteText());
        break;
    case EntryOutcome::Duplicate:
        Messages::error(this, m_mode == Mode::Add ? def.duplicateOnAddText(name) : def.duplicateOnRenameText(),
            QStringLiteral("提醒"));
        break;
    case EntryOutcome::Missing:
        Messages::information(this, def.nothingToModifyText());
        break;
    }
    m_edit->setFocus();
    return true;
}

// A database error or a refusal returns before the box is cleared. Only a success empties it for
// the next entry, and the dialog stays open.
void ReferenceListDialog::saveAdd(const QString& name)
{
    EntryResult result;
    try {
        result = m_list.add(name);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    if (refused(result.outcome, name))
        return;
    emit saved(result.entry);
    Messages::information(this, QStringLiteral("保存成功！"), QStringLiteral("提醒"));
    m_edit->clear();
    m_edit->setFocus();
}

void ReferenceListDialog::saveModify(const QString& name)
{
    EntryResult result;
    QString failure;
    {
        // A rename may also rewrite personnel records, hence the busy cursor. The error text is
        // carried out of this block so that the message is shown after the cursor object is gone.
        BusyCursor busy;
        try {
            result = m_list.rename(m_current.id, name);
        } catch (const DbError& error) {
            failure = error.message();
        }
    }
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    // An unchanged name comes back as Saved, so it passes here and closes the dialog like a real
    // rename.
    if (refused(result.outcome, name))
        return;
    emit saved(result.entry);
    Messages::information(this, QStringLiteral("修改成功！"), QStringLiteral("提醒"));
    accept();
}
