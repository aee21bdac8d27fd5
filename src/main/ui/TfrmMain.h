#pragma once

#include <QMainWindow>

// The frame of the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Brings the window forward when a second copy of the program asks for it.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runExitBackup();
};
