/*
 * Shows the class list and turns each changing button into one call on MaterialClasses. The
 * handlers follow one path: check the selection where one is needed, then the right, then the
 * user's input or consent, change the database and call reload(), so that the list shows what is
 * stored rather than what was typed. The class code is the key between a row and the database,
 * read back from column 0 by currentCode(). Viewing asks for no right here; each changing handler
 * asks for kRight itself.
 */
#include "personnelfile/ui/MaterialClassWindow.h"

#include "access/ui/RequireRight.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "personnelfile/MaterialClasses.h"
#include "personnelfile/PersonnelFile.h"
#include "settings/AppContext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the button already placed in the layout, so that the caller can connect it in the same
// expression.
QPushButton* button(QWidget* parent, QLayout* layout, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

const QString kRight = QStringLiteral("dacl_edit");

} // namespace

MaterialClassWindow::MaterialClassWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MaterialClassWindow"));
    setWindowTitle(QStringLiteral("档案材料类别设置"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ClassList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({ QStringLiteral("类号"), QStringLiteral("类别名称") });
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The signal's item and column are dropped: ModifyBtnClick() works on the current row, which
    // the double click has just set.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &MaterialClassWindow::ModifyBtnClick);

    auto* buttons = new QHBoxLayout;
    connect(button(this, buttons, QStringLiteral("添加(&A)"), "AddBtn"), &QPushButton::clicked, this,
        &MaterialClassWindow::AddBtnClick);
    connect(button(this, buttons, QStringLiteral("修改(&M)"), "ModifyBtn"), &QPushButton::clicked, this,
        &MaterialClassWindow::ModifyBtnClick);
    connect(button(this, buttons, QStringLiteral("删除(&D)"), "DeleteBtn"), &QPushButton::clicked, this,
        &MaterialClassWindow::DeleteBtnClick);
    buttons->addStretch();
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("PresetCmb"));
    // Each entry carries its enum value as data, so PresetBtnClick() does not depend on the order
    // or wording of the entries.
    for (auto preset : { MaterialClassPresets::Preset::Cadre, MaterialClassPresets::Preset::Enterprise })
        m_presets->addItem(MaterialClassPresets::caption(preset), int(preset));
    m_presets->setAccessibleName(QStringLiteral("预设的类别"));
    buttons->addWidget(m_presets);
    connect(button(this, buttons, QStringLiteral("换用预设类别(&P)"), "PresetBtn"), &QPushButton::clicked, this,
        &MaterialClassWindow::PresetBtnClick);
    connect(
        button(this, buttons, QStringLiteral("关闭(&X)"), "CloseBtn"), &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(640, 520);
    reload();
}

// Rebuilds the list from the database and makes the row with the given code current again. The
// list is cleared before the read, so after a failed read it stays empty under the error message.
void MaterialClassWindow::reload(const QString& select)
{
    m_list->clear();
    try {
        for (const MaterialClass& c : PersonnelFile::classes(app().db())) {
            auto* item = new QTreeWidgetItem(m_list, { c.code, c.name });
            if (c.code == select)
                m_list->setCurrentItem(item);
        }
    } catch (const DbError& error) {
        Messages::error(this, error.message());
    }
}

// Empty when no row is current, which the handlers take as nothing selected.
QString MaterialClassWindow::currentCode() const
{
    return m_list->currentItem() ? m_list->currentItem()->text(0) : QString();
}

// code and name work both ways: they fill the fields at the start and are overwritten, trimmed,
// only after 确定. A cancelled dialog leaves them as they were. The values are not judged here; a
// refusal comes later as a DbError, which the calling handler shows.
bool MaterialClassWindow::askClass(const QString& title, QString& code, QString& name, bool codeFixed)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MaterialClassDialog"));
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout(&dialog);
    auto* codeEdit = new QLineEdit(code, &dialog);
    codeEdit->setObjectName(QStringLiteral("CodeEdt"));
    codeEdit->setPlaceholderText(QStringLiteral("例如：4 或 4-1"));
    // When a class is renamed its code says which one is meant, so it can be read but not edited.
    codeEdit->setReadOnly(codeFixed);
    form->addRow(QStringLiteral("类号(&H)："), codeEdit);
    auto* nameEdit = new QLineEdit(name, &dialog);
    nameEdit->setObjectName(QStringLiteral("NameEdt"));
    form->addRow(QStringLiteral("类别名称(&N)："), nameEdit);
    auto* box = new QDialogButtonBox(&dialog);
    box->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OkBtn"));
    box->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(box);
    if (DialogRunner::run(dialog) != QDialog::Accepted)
        return false;
    code = codeEdit->text().trimmed();
    name = nameEdit->text().trimmed();
    return true;
}

// A refusal returns before reload(), leaving the list and its selection alone; after success the
// new row is found by its code and made current.
void MaterialClassWindow::AddBtnClick()
{
    if (!requireRight(this, kRight))
        return;
    QString code;
    QString name;
    if (!askClass(QStringLiteral("添加档案材料类别"), code, name, false))
        return;
    try {
        MaterialClasses::add(app().db(), code, name);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
        return;
    }
    reload(code);
}

void MaterialClassWindow::ModifyBtnClick()
{
    QString code = currentCode();
    if (code.isEmpty()) {
        Messages::information(this, QStringLiteral("请先选择要修改的类别。"));
        return;
    }
    if (!requireRight(this, kRight))
        return;
    QString name = m_list->currentItem()->text(1);
    if (!askClass(QStringLiteral("修改档案材料类别"), code, name, true))
        return;
    try {
        MaterialClasses::rename(app().db(), code, name);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    // Runs after a refusal too, so the row shows the stored name and stays current.
    reload(code);
}

void MaterialClassWindow::DeleteBtnClick()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        Messages::information(this, QStringLiteral("请先选择要删除的类别。"));
        return;
    }
    // The right is checked before the question, so a user without it is not asked to confirm a
    // deletion that cannot follow.
    if (!requireRight(this, kRight)
        || !Messages::question(
            this, QStringLiteral("确实要删除类别“%1 %2”吗？").arg(code, m_list->currentItem()->text(1))))
        return;
    try {
        MaterialClasses::remove(app().db(), code);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    // No code is passed, as the row that was current is normally gone.
    reload();
}

void MaterialClassWindow::PresetBtnClick()
{
    // Read once, before the question, so the preset named there is the one applied.
    const auto preset = MaterialClassPresets::Preset(m_presets->currentData().toInt());
    if (!requireRight(this, kRight)
        || !Messages::question(this,
            QStringLiteral("换用“%1”的类别吗？现在的类别表将被替换。").arg(MaterialClassPresets::caption(preset))))
        return;
    try {
        MaterialClasses::applyPreset(app().db(), preset);
    } catch (const DbError& error) {
        Messages::warning(this, error.message());
    }
    reload();
}
