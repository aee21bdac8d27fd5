/*
 * Asks for one department name and stores it through the department tree, as a new row or as a
 * rename. The request fixes the mode, the target row and the texts shown. Saving closes the dialog
 * only when the tree reports success; after a refusal or a database error it stays open, and the
 * stored row is available from saved() once it was accepted.
 */
#include "lists/ui/Tfrmbm_set_add.h"

#include "base/ui/BusyCursor.h"
#include "base/ui/EntryKeys.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "settings/AppContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Characters on the first line of a long parent name. Only one break is made: 25 characters give
// lines of 20 and 5, and 45 give 20 and 25.
constexpr int kLineLength = 20;

// Long parent names are shown on two lines.
QString wrapped(const QString& name)
{
    return name.size() > kLineLength ? name.left(kLineLength) + QLatin1Char('\n') + name.mid(kLineLength) : name;
}

} // namespace

// The request is copied, but the tree is held by reference and must outlive the dialog.
Tfrmbm_set_add::Tfrmbm_set_add(DepartmentTree& tree, const Request& request, QWidget* parent)
    : QDialog(parent)
    , m_tree(tree)
    , m_request(request)
{
    setObjectName(QStringLiteral("Tfrmbm_set_add"));
    setWindowTitle(request.mode == Mode::Add ? QStringLiteral("新增部门类型") : QStringLiteral("修改部门类型"));
    buildUi();
    if (request.mode == Mode::Modify) {
        // The session's old name is set as soon as a rename dialog opens, so it stays set even if
        // the user then leaves without saving.
        app().session().OldDepartmentName = request.oldName;
        m_name->setText(request.oldName);
    }
    EntryKeys::install(this);
    m_name->setFocus();
}

void Tfrmbm_set_add::buildUi()
{
    m_parentName = new QLabel(wrapped(m_request.parentName), this);
    m_parentName->setObjectName(QStringLiteral("Lblbmname"));
    m_parentName->setStyleSheet(QStringLiteral("color: blue;"));
    // This label and the level label are never shown. Saving reads m_request and not these texts,
    // so changing a label has no effect on what is stored.
    m_nodeKey = new QLabel(m_request.nodeKey, this);
    m_nodeKey->setObjectName(QStringLiteral("Lblbmmc"));
    m_nodeKey->hide();
    m_level = new QLabel(QString::number(m_request.level), this);
    m_level->setObjectName(QStringLiteral("Lblpid"));
    m_level->hide();

    auto* nameLabel = new QLabel(QStringLiteral("部门类型名称："), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edtbmmc"));
    m_name->setMinimumWidth(220);
    nameLabel->setBuddy(m_name);

    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("SaveBtn"));
    save->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("ExitBtn"));
    connect(save, &QPushButton::clicked, this, &Tfrmbm_set_add::saveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("上级部门名称："), this), 0, 0, Qt::AlignTop);
    fields->addWidget(m_parentName, 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_name, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setTabOrder(m_name, save);
    setTabOrder(save, exit);
}

Department Tfrmbm_set_add::saved() const
{
    return m_saved;
}

// The level is that of the selected node, so it means different things in the two modes. Adding at
// level 0 and renaming at level 1 both concern a top-level department and get the general text;
// the others say that the name exists within that level.
QString Tfrmbm_set_add::duplicateText() const
{
    if (m_request.mode == Mode::Add) {
        return m_request.level == 0 ? QStringLiteral("所填写的部门名称已经存在！请检查。")
                                    : QStringLiteral("所填写的部门名称已经在该级中存在！请检查。");
    }
    return m_request.level == 1 ? QStringLiteral("修改填写的部门名称已经存在！请检查。")
                                : QStringLiteral("所填写的部门名称已经该级中存在！请检查。");
}

// Passes the text to the tree as typed; an empty name, a quote or a duplicate comes back as an
// outcome.
void Tfrmbm_set_add::saveClick()
{
    DepartmentResult result;
    QString failure;
    {
        BusyCursor busy;
        try {
            result = m_request.mode == Mode::Add ? m_tree.add(m_request.targetId, m_name->text())
                                                 : m_tree.rename(m_request.targetId, m_name->text());
        } catch (const DbError& error) {
            failure = error.message();
        }
    }
    // Must come before the switch: after an exception `result` still has its initial value and
    // says nothing about the save.
    if (!failure.isEmpty()) {
        Messages::error(this, failure);
        return;
    }
    switch (result.outcome) {
    case DepartmentOutcome::Done:
        m_saved = result.department;
        accept();
        return;
    case DepartmentOutcome::EmptyName:
        Messages::information(this, QStringLiteral("请填写部门名称！"));
        break;
    case DepartmentOutcome::NameHasQuote:
        Messages::information(this, QStringLiteral("部门名称中不能出现引号！"));
        break;
    case DepartmentOutcome::Duplicate:
    case DepartmentOutcome::HasChildren:
        Messages::error(this, duplicateText(), QStringLiteral("重复"));
        break;
    }
    // Reached only after a refusal, so the user can correct the name straight away.
    m_name->setFocus();
}
