#pragma once

#include "tools/PostcodeTable.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// Lists and searches the postcode and area-code table; opens the add and edit windows.
class TfrmYouBian : public QDialog {
    Q_OBJECT
public:
    explicit TfrmYouBian(QWidget* parent = nullptr);

    void SearchBtnClick();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();

private:
    void showRows(const QList<PostcodeRow>& rows);
    void appendRow(const PostcodeRow& row);
    void setRow(int index, const PostcodeRow& row);
    // The id kept in the current row, or 0 when there is none.
    qint64 currentId() const;
    void buildSearchBar(QVBoxLayout* layout);

    QComboBox* m_condition;
    QLineEdit* m_text;
    QPushButton* m_search;
    QTableWidget* m_grid;
};
