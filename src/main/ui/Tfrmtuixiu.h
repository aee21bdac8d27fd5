#pragma once

#include "base/Clock.h"

#include <QDate>
#include <QDialog>

class QAbstractItemModel;
class QGroupBox;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// "退休提醒": current staff whose statutory retirement month has come or begins within the
// days ahead of the retirement reminder, and those whose retirement category is missing;
// exported and printed like the other lists.
class Tfrmtuixiu : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtuixiu(const QDate& today = Clock::today(), QWidget* parent = nullptr);

    QTableView* grid() const;
    QAbstractItemModel* model() const;

    void PrintBtnClick();
    void ExportBtnClick();

private:
    void showList();

    QDate m_today;
    QStandardItemModel* m_rows;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_grid;
    QGroupBox* m_period;
};

// The command of the menu 系统管理 / 退休提醒.
void openRetirementList(QWidget* parent);
