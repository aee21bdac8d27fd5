#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "变更记录校验单": prints a signed checkpoint of the history on one page, and checks the
// history against an earlier checkpoint — typed from a printed sheet (count and root, or the
// QR code's line read by a scanner) or read from a backup of the archive.
class TfrmHistoryProof : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistoryProof(QWidget* parent = nullptr);

    void PrintSheetBtnClick();
    void CheckSheetBtnClick();
    void BackupBtnClick();
    // Checks against the backup file without asking for it.
    void checkBackup(const QString& file);

private:
    void showNewest();

    QLabel* m_newest;
    QLineEdit* m_count;
    QLineEdit* m_root;
};

void openHistoryProof(QWidget* parent);
