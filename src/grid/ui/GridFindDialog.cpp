/*
 * Searches a grid's text row by row and selects the first match. The dialog gathers the text, the
 * column choice and the match mode. findNext() passes them to the static findRow(), which works on
 * the model alone and needs no open dialog. Each search resumes below the view's current row and
 * does not wrap to the top.
 */
#include "grid/ui/GridFindDialog.h"

#include "base/ui/DialogRunner.h"
#include "base/ui/Messages.h"
#include "grid/GridModel.h"
#include "grid/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

GridFindDialog::GridFindDialog(DataGrid* grid)
    : QDialog(grid)
    , m_grid(grid)
    , m_text(new QLineEdit(this))
    , m_column(new QComboBox(this))
    , m_wholeCell(new QCheckBox(QStringLiteral("整个单元格匹配"), this))
{
    setObjectName(QStringLiteral("GridFindDialog"));
    setWindowTitle(QStringLiteral("查找"));
    m_text->setObjectName(QStringLiteral("FindTextEdt"));
    m_column->setObjectName(QStringLiteral("FindColumnCmb"));
    m_column->addItem(QStringLiteral("所有列"), -1);
    const auto& columns = grid->model()->columns();
    for (int i = 0; i < int(columns.size()); ++i) {
        // The item data is the model column index, since hidden columns make list positions
        // differ: with columns 0 and 1 hidden, column 2 stands at entry 1.
        if (columns[i].visible)
            m_column->addItem(columns[i].caption, i);
    }
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("查找内容："), m_text);
    form->addRow(QStringLiteral("查找范围："), m_column);
    form->addRow(QString(), m_wholeCell);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("查找下一个(&F)"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("FindNextBtn"));
    next->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseBtn"));
    form->addRow(buttons);
    connect(next, &QPushButton::clicked, this, &GridFindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GridFindDialog::openFor(DataGrid* grid)
{
    GridFindDialog dialog(grid);
    DialogRunner::run(dialog);
}

int GridFindDialog::findRow(DataGrid* grid, const QString& text, int column, bool wholeCell, int start)
{
    GridModel* model = grid->model();
    auto matches = [&](int row) {
        for (int c = 0; c < model->columnCount(); ++c) {
            // A negative `column` admits every visible column; a hidden column never matches, even
            // when asked for by index.
            if ((column >= 0 && c != column) || !model->columns()[c].visible)
                continue;
            QString cell = model->text(row, c);
            // Whole-cell matching respects case, the partial one does not: "ab" finds "xAB" as a
            // part, but not a whole cell "AB".
            if (wholeCell ? cell == text : cell.contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    // The loop has no upper bound because rowCount() can grow while it runs.
    for (int row = std::max(start, 0);; ++row) {
        // With 100 rows loaded, reaching row 100 fetches until that row exists or the model has no
        // more.
        while (row >= model->rowCount() && model->canFetchMore())
            model->fetchMore();
        if (row >= model->rowCount())
            return -1;
        if (matches(row))
            return row;
    }
}

void GridFindDialog::findNext()
{
    QString text = m_text->text();
    // An empty text is contained in every cell, so it would match any row with a visible column.
    if (text.isEmpty()) {
        Messages::warning(this, QStringLiteral("请输入要查找的内容！"));
        m_text->setFocus();
        return;
    }
    QModelIndex current = m_grid->view()->currentIndex();
    // Without a current row the search starts at row 0; with row 4 current it starts at 5.
    int start = current.isValid() ? current.row() + 1 : 0;
    int row = findRow(m_grid, text, m_column->currentData().toInt(), m_wholeCell->isChecked(), start);
    if (row < 0) {
        Messages::information(this, QStringLiteral("没有找到“%1”！").arg(text));
        return;
    }
    m_grid->selectRow(row);
}
