#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;

// "数据备份": writes the day's backup file into the chosen folder.
class Tfrmbackup : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbackup(QWidget* parent = nullptr);

private:
    void PathBtnClick();
    void BackupBtnClick();
    bool writeBackup(const QString& target);

    QLineEdit* m_pathEdit;
    QProgressBar* m_progress;
};
