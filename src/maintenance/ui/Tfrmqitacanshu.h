/*
 * Declares the settings dialog, whose build functions create the widgets that the load and save
 * functions then share through the member pointers. Most of those pointers have no initial value,
 * so the constructor must build both pages before anything reads them.
 */
#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class WholeNumberEdit;

// "其它参数设置": background picture, backup folder, exit backup, reminders and the
// automatic employee number.
class Tfrmqitacanshu : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmqitacanshu(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPicturePage();
    QWidget* buildOtherPage();
    void addDaysRow(QGridLayout* grid, int row, QCheckBox* box, WholeNumberEdit* edit);
    void loadSettings();
    // False when the file cannot be read as a JPEG; the picture shown before is then kept.
    bool showPicture(const QString& file);

    void PicBtnClick();
    void Save1BtnClick();
    void Image1DblClick();
    void PathBtnClick();
    void Save2BtnClick();

    QTabWidget* m_pages;
    QLineEdit* m_picPath;
    QLabel* m_image;
    // The full-size picture behind the preview, null until one has been loaded.
    QImage m_picture;
    QLineEdit* m_dataPath;
    QCheckBox* m_exitBox;
    QCheckBox* m_contractBox;
    QCheckBox* m_certificateBox;
    QCheckBox* m_leaveBox;
    QCheckBox* m_numberBox;
    WholeNumberEdit* m_contractDays;
    WholeNumberEdit* m_certificateDays;
    WholeNumberEdit* m_leaveDays;
    WholeNumberEdit* m_numberLength;
    QCheckBox* m_retirementBox;
    WholeNumberEdit* m_retirementDays;
    QCheckBox* m_probationBox;
    WholeNumberEdit* m_probationDays;
};
