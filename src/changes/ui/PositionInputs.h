#pragma once

#include "lists/ui/ListCommands.h"

#include <QObject>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The new position of a transfer or a reinstatement: the department with its picker button
// and the three list values, whose boxes take typed text as well as list items.
class PositionInputs : public QObject {
    Q_OBJECT
public:
    PositionInputs(DeptPickCaller caller, QWidget* window);

    // Fills the three boxes from worktype_set, business_set and technical_set; throws DbError.
    void fillLists();
    void set(const QString& department, const QString& workType, const QString& business, const QString& technical);
    void clear();

    // Label and input of each row, in the order given, from `row` on; returns the next free row.
    enum class Row { Department, WorkType, Business, Technical };
    int addRows(QGridLayout* grid, int row, std::initializer_list<Row> rows);

    QLineEdit* department() const;
    QComboBox* workType() const;
    QComboBox* business() const;
    QComboBox* technical() const;

    QString departmentText() const;
    QString workTypeText() const;
    QString businessText() const;
    QString technicalText() const;

private:
    void chooseDepartment();

    DeptPickCaller m_caller;
    QWidget* m_window;
    QWidget* m_departmentHolder;
    QLineEdit* m_department;
    QToolButton* m_pick;
    QComboBox* m_workType;
    QComboBox* m_business;
    QComboBox* m_technical;
};
