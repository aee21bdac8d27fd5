#include "main/ui/Tfrmzdsz.h"

#include "base/ui/AccessibleNames.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "main/ui/Tfrmzdsz_edit.h"
#include "settings/AppContext.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QShortcut>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

Tfrmzdsz::Tfrmzdsz(QWidget* parent)
    : QDialog(parent)
    , m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("Tfrmzdsz"));
    setWindowTitle(QStringLiteral("自定义项目名称"));
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* edit = tools->addAction(QStringLiteral("修改(&E)"), this, &Tfrmzdsz::editCurrent);
    edit->setObjectName(QStringLiteral("EditBtn"));
    QAction* restore = tools->addAction(QStringLiteral(" 恢复默认值 "), this, &Tfrmzdsz::restoreDefaults);
    restore->setObjectName(QStringLiteral("RestoreBtn"));
    QAction* close = tools->addAction(QStringLiteral("  关闭(&X)  "), this, &QDialog::reject);
    close->setObjectName(QStringLiteral("CloseBtn"));

    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    AccessibleNames::nameList(m_grid, QStringLiteral("项目名称"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("序号"), QStringLiteral("项目名称"), QStringLiteral("可否修改") });
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(2, 100);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setToolTip(QStringLiteral("双击修改"));
    // The clicked cell's position is dropped, since editCurrent() works from the selected row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { editCurrent(); });

    auto* box = new QGroupBox(QStringLiteral("自定义项目名称设置"), this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(box);
    resize(380, 520);
    load();
}

void Tfrmzdsz::load()
{
    // The position is noted before the refill so that the user stays on the same row after an
    // edit. On the first call nothing is selected and the current row is -1, which the clamp below
    // turns into 0.
    QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    int current = selected.isEmpty() ? m_grid->currentRow() : selected.first().row();
    try {
        m_rows = CaptionSettings::rows(app().db());
    } catch (const DbError& error) {
        // The assignment has not happened when rows() throws, so m_rows and the grid still match
        // each other.
        Messages::error(this, error.message());
        return;
    }
    m_grid->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const CaptionSettings::Row& data = m_rows[row];
        QStringList cells { QString::number(data.id), data.name, data.note };
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (!data.renamable())
                item->setForeground(Qt::red);
            // The table takes ownership of the item and deletes the one it replaces, so a reload
            // leaks nothing.
            m_grid->setItem(row, column, item);
        }
    }
    // An empty list would give the clamp an upper bound of -1, below its lower bound, which
    // std::clamp does not allow. With 8 rows left, a former row 11 becomes row 7.
    if (!m_rows.empty())
        m_grid->selectRow(std::clamp(current, 0, int(m_rows.size()) - 1));
}

void Tfrmzdsz::editCurrent()
{
    if (m_rows.empty()) {
        Messages::information(this, QStringLiteral("表格内没有要修改的项目数据！"));
        return;
    }
    QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    int current = selected.isEmpty() ? m_grid->currentRow() : selected.first().row();
    // This reference holds only until load() replaces m_rows, so nothing may use it after the
    // reload below.
    const CaptionSettings::Row& row = m_rows[std::clamp(current, 0, int(m_rows.size()) - 1)];
    if (!row.renamable()) {
        Messages::information(this, QStringLiteral("此项目不可以修改！"));
        return;
    }
    // The editor writes the new name itself and is accepted only after success, so a cancelled
    // edit needs no reload.
    Tfrmzdsz_edit editor(row.column, row.name, row.oldName, this);
    if (DialogRunner::run(editor) == QDialog::Accepted)
        load();
}

void Tfrmzdsz::restoreDefaults()
{
    if (m_rows.empty()) {
        Messages::information(this, QStringLiteral("表格内没有可恢复默认值的项目数据！"));
        return;
    }
    // Acts on the stored names as a whole, whatever row is selected. The wait cursor is taken off
    // on both paths before a message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CaptionSettings::restoreDefaults(app().db());
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        Messages::error(this, error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    load();
    Messages::information(this, QStringLiteral("所有的项目名称已恢复为默认值！"));
}
