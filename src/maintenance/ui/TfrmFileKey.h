#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a key from a recovery sheet: the key of a backup that does not open with any key
// of this archive, or the archive's own when this computer does not hold it.
class TfrmFileKey : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileKey(const QString& prompt, QWidget* parent = nullptr);

    // The prompt for a backup file.
    static QString backupPrompt(const QString& file);

    QString typedKey() const;

private:
    QLineEdit* m_key;
};
