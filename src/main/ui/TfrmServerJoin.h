#pragma once

#include "settings/ServerConnectionFile.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 连接服务器档案: reads the connection file the IT person handed out, checks the connection
// with the program account's password and shows what archive answers; switches only when the
// clerk confirms. The settings then name the server, and the program starts again on it.
class TfrmServerJoin : public QDialog {
    Q_OBJECT
public:
    TfrmServerJoin(const QString& programFolder, QWidget* parent = nullptr);

    // Reads the file into the window (as choosing it does); false, with the reason shown, when
    // it is no connection file.
    bool loadFile(const QString& path);
    QString resultText() const;

private:
    void chooseFile();
    void checkConnection();
    void switchToServer();

    QString m_folder;
    QLineEdit* m_file;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QLabel* m_result;
    QPushButton* m_check;
    QPushButton* m_sure;
    ServerConnectionFile m_link;
    bool m_loaded = false;
    bool m_operatorSignIn = false; // learnt at the check: operators sign in as themselves
};
