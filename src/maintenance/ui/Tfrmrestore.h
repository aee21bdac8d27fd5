#pragma once

#include <QDialog>

class QLineEdit;
class QProgressBar;

// "数据恢复": puts a backup file in place of the live database.
class Tfrmrestore : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrestore(QWidget* parent = nullptr);

    // The database file was replaced; the program must end.
    bool restored() const;

private:
    void FileBtnClick();
    void RestoreBtnClick();
    // The key the file opens with: one of the archive's keys or, asked for, the file's own;
    // empty when the file is not a restorable archive.
    QString fileKey(const QString& file);
    QString askedKey(const QString& file);
    bool replaceLive(const QString& file, const QString& key);

    QLineEdit* m_pathEdit;
    QProgressBar* m_progress;
    bool m_restored = false;
};
