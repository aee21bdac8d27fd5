/*
 * Declares a dialog whose constructor takes a callback, so the main list it refreshes can be
 * supplied from outside as a plain function. The check and the writing of rows both receive the
 * parsed import as a const reference, so neither can change it through that parameter.
 */
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class StaffImport;

// The import of staff from a spreadsheet laid out like the delivered template.
class Tfrmbase_in_excel : public QDialog {
    Q_OBJECT
public:
    Tfrmbase_in_excel(std::function<void()> refreshMainList, QWidget* parent = nullptr);

private:
    void buildUi();
    void BitBtn1Click();
    void BtnOpenClick();
    void BtnokClick();
    QString chooseFile();
    void showCount(int lastRow);
    bool passesCheck(const StaffImport& import);
    void writeRows(const StaffImport& import);
    void startPass(int maximum, const QString& status);
    void advance(int row);
    void resetAfterImport();

    std::function<void()> m_refreshMainList;
    QLineEdit* m_path;
    QToolButton* m_chooseFile;
    QLabel* m_countCaption;
    QLabel* m_count;
    QLabel* m_status;
    QProgressBar* m_progress;
};
