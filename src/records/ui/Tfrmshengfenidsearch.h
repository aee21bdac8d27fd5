#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;

// Decodes an identity-card number into region, birthday, sex, kind and check result.
class Tfrmshengfenidsearch : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmshengfenidsearch(QWidget* parent = nullptr);

    // Loads the region table; tells the user when it gave nothing. Call once before showing.
    void FormCreate();
    void BtnokClick();

private:
    QLineEdit* addResultBox(QFormLayout* form, const QString& name, const QString& label);
    void showResult(const QStringList& values);

    QLineEdit* m_number;
    QLineEdit* m_regionCode;
    QLineEdit* m_regionName;
    QLineEdit* m_birthday;
    QLineEdit* m_sex;
    QLineEdit* m_kind;
    QLineEdit* m_checksum;
    QPushButton* m_ok;
    QPushButton* m_close;
};
