#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks at start for the password of the program's account on the archive's server, when the
// user's password file gives none. The password serves that connection only: the window
// shows dots, and nothing writes it anywhere.
class TfrmServerPassword : public QDialog {
    Q_OBJECT
public:
    TfrmServerPassword(const QString& server, const QString& account, QWidget* parent = nullptr);

    // Says that the password typed last was refused, above the emptied field.
    void showRefused();
    QString typedPassword() const;

private:
    QLineEdit* m_password;
    QLabel* m_refused;
};
