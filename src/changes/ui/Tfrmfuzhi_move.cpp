/*
 * Lists the rows filed under an old number, each with a tick box, and hands back the ticked ones
 * as table and id pairs. The constructor keeps the row list and fills the table widget from it in
 * the same order, so a line and its list entry share an index, and ticked() relies on that index.
 * Nothing is written here: the buttons only accept or reject, and the caller acts on the result.
 */
#include "changes/ui/Tfrmfuzhi_move.h"

#include "base/ui/EntryKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrmfuzhi_move::Tfrmfuzhi_move(
    std::vector<RowUnderNumber> rows, const QString& oldBid, const QString& newBid, QWidget* parent)
    : QDialog(parent)
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("Tfrmfuzhi_move"));
    setWindowTitle(QStringLiteral("复职人员的资料"));
    auto* hint = new QLabel(QStringLiteral("编号〖%1〗下有以下资料。勾选的资料属于该复职人员，将随其改到新编号〖%2〗；"
                                           "离职日期及以前的资料已勾选，请核对后确定。")
                                .arg(oldBid, newBid),
        this);
    hint->setWordWrap(true);

    // Sized from m_rows because the parameter has been moved from by now.
    m_table = new QTableWidget(int(m_rows.size()), 3, this);
    m_table->setObjectName(QStringLiteral("RowsGrid"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("类别"), QStringLiteral("日期"), QStringLiteral("说明") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(QStringLiteral("编号下的资料"));
    // Line i must go on standing for m_rows[i]; sorting or removing lines in the widget would make
    // ticked() return other rows than the clerk sees.
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const RowUnderNumber& row = m_rows[size_t(i)];
        auto* kind = new QTableWidgetItem(row.kind);
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Only column 0 carries a check state, and it is the one ticked() reads.
        kind->setCheckState(row.beforeResignation ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(i, 0, kind);
        m_table->setItem(i, 1, new QTableWidgetItem(row.date));
        m_table->setItem(i, 2, new QTableWidgetItem(row.summary));
    }
    m_table->resizeColumnsToContents();

    auto* sure = new QPushButton(QStringLiteral("确定(&O)"), this);
    sure->setObjectName(QStringLiteral("SureBtn"));
    sure->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(sure, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sure);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    EntryKeys::install(this, EntryKeys::EscapeOnly);
    resize(560, 380);
}

QTableWidget* Tfrmfuzhi_move::table() const
{
    return m_table;
}

QList<std::pair<QString, qint64>> Tfrmfuzhi_move::ticked() const
{
    QList<std::pair<QString, qint64>> rows;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // With three rows and only the middle one unticked, the result is rows 0 and 2 in that
        // order; with none ticked it is empty.
        if (m_table->item(i, 0)->checkState() == Qt::Checked)
            rows.append({ m_rows[size_t(i)].table, m_rows[size_t(i)].id });
    }
    return rows;
}
