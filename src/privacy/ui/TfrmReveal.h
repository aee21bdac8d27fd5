#pragma once

#include <QDialog>

class QComboBox;

// Asks why a masked value is to be shown: a reason from the list or typed.
class TfrmReveal : public QDialog {
    Q_OBJECT
public:
    // `what` names the person and the field ("张三 身份证号码").
    explicit TfrmReveal(const QString& what, QWidget* parent = nullptr);
    QString reason() const;

private:
    void confirm();

    QComboBox* m_reason;
};
