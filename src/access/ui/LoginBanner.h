#pragma once

#include <QWidget>

// The band with the program's name across the top of the login, lock and re-login dialogs.
class LoginBanner : public QWidget {
    Q_OBJECT
public:
    explicit LoginBanner(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
