#pragma once

#include <QWidget>

class QLineEdit;

// The page "档案密钥" of the parameters window, for the administrator: where the archive's
// key is kept, the recovery sheet (printed or saved as PDF from the preview) and the change
// of key.
class ArchiveKeyPage : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveKeyPage(QWidget* parent = nullptr);

    // The recovery sheet in the report preview; false when it could not be made.
    static bool showRecoverySheet(QWidget* parent);
    // After the administrator's login: once for a new key, the advice to print the sheet.
    static void remindIfDue(QWidget* parent);

private:
    void showPlace();
    void PrintKeyBtnClick();
    void ChangeKeyBtnClick();

    QLineEdit* m_place;
};
