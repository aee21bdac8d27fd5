#pragma once

#include <QDialog>

class QLineEdit;

// The logged-in operator changes his own password.
class Tfrmpasswordmodify : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpasswordmodify(QWidget* parent = nullptr);

private:
    void confirm();
    // Shows why the change is refused; false when it is not.
    bool refuse();

    QLineEdit* m_user;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirmation;
};
