#pragma once

#include <QDialog>

class QComboBox;
class QTreeWidget;

// 基本设置 / 档案材料类别设置: the class list of the personnel file, edited like the other
// reference lists, with the two delivered lists to start from.
class MaterialClassWindow : public QDialog {
    Q_OBJECT
public:
    explicit MaterialClassWindow(QWidget* parent = nullptr);

private:
    void reload(const QString& select = {});
    QString currentCode() const;
    void AddBtnClick();
    void ModifyBtnClick();
    void DeleteBtnClick();
    void PresetBtnClick();
    // The class dialog (MaterialClassDialog); false when cancelled.
    bool askClass(const QString& title, QString& code, QString& name, bool codeFixed);

    QTreeWidget* m_list = nullptr;
    QComboBox* m_presets = nullptr;
};
