#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The lock screen: the logged-in operator's password, as often as he likes, or the end.
class Tfrmlikai : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget* parent = nullptr);

    bool unlocked() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showInitialPasswordHint();
    void unlock();

    QLineEdit* m_name;
    QLineEdit* m_password;
    QLabel* m_hint;
    bool m_unlocked = false;
};
