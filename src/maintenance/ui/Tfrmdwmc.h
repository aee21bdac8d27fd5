#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "单位信息修改": the organisation's contact data in the settings row.
class Tfrmdwmc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmdwmc(QWidget* parent = nullptr);

private:
    void OKBtnClick();
    QLineEdit* addLine(const QString& name);

    QLineEdit* m_title;
    QLineEdit* m_fr;
    QLineEdit* m_yx;
    QLineEdit* m_dh;
    QLineEdit* m_cz;
    QLineEdit* m_dz;
    QPlainTextEdit* m_jj;
};
