#pragma once

#include <QDialog>

class QCheckBox;
class WholeNumberEdit;

// "生日提醒设置": the birthday reminder's switch and days ahead. Modeless, owned by the
// birthday window; at most one exists.
class Tfrmbirthset : public QDialog {
    Q_OBJECT
public:
    // Shows the window unless it is open already; the open window.
    static Tfrmbirthset* open(QWidget* owner);
    static Tfrmbirthset* instance();

    ~Tfrmbirthset() override;

    void SureBtnClick();

signals:
    void saved(int days);

private:
    explicit Tfrmbirthset(QWidget* owner);
    void load();

    QCheckBox* m_enabled;
    WholeNumberEdit* m_days;
};
