/*
 * Sets the background picture, the backup folder, the reminders and the automatic numbering, each
 * group on a tab of one window. The constructor builds the pages first and then fills them through
 * loadSettings. Each page has its own save button, so saving the picture leaves the other
 * parameters alone. A picture goes through showPicture before its path is shown; the other values
 * go through OtherParameters::check before they are stored. The key page for administrators loads
 * and saves by itself.
 */
#include "maintenance/ui/Tfrmqitacanshu.h"
#include "maintenance/FileOnlyWork.h"

#include "access/OperatorAccounts.h"
#include "base/ui/DialogRunner.h"
#include "base/ui/FileChoosers.h"
#include "base/ui/Messages.h"
#include "db/DbError.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/OtherParameters.h"
#include "maintenance/ui/ArchiveKeyPage.h"
#include "maintenance/ui/WholeNumberEdit.h"
#include "settings/AppContext.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Ends the sentence that a check box begins: box, number and this text read as one line, such as
// "劳动合同到期提前 30 天，软件启动时自动提醒".
const QString kDaysText = QStringLiteral("天，软件启动时自动提醒");

// Text, object name and parent are set in one call; the parent owns the button, so callers need
// not delete it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QCheckBox* checkBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// The picture at its own size, in a window that scrolls when it is larger than the screen.
void showBigPicture(QWidget* parent, const QImage& picture)
{
    QDialog window(parent);
    window.setWindowTitle(QStringLiteral("大图"));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(picture));
    auto* scroll = new QScrollArea(&window);
    // The label was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // A little larger than the picture, up to a limit. A picture of 400 x 300 opens at 424 x 324;
    // one of 1600 x 1200 is held to 1000 x 700 and is scrolled.
    window.resize(qMin(picture.width() + 24, 1000), qMin(picture.height() + 24, 700));
    DialogRunner::run(window);
}

} // namespace

Tfrmqitacanshu::Tfrmqitacanshu(QWidget* parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("Tfrmqitacanshu"));
    setWindowTitle(QStringLiteral("其它参数设置"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildPicturePage(), QStringLiteral("背景图片设置"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("其它配置"));
    // Other operators do not get the tab at all, and the page is not even created for them. The
    // tab widget becomes its owner.
    if (OperatorAccounts::isAdministrator(app().session().CurrentOperator))
        m_pages->addTab(new ArchiveKeyPage, QStringLiteral("档案密钥"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setMinimumWidth(560);
    // Must come after both build calls, because it writes into the widgets they create.
    loadSettings();
    m_pages->setCurrentIndex(0);
}

// The page has no parent yet; adding it as a tab gives it one. Its widgets are owned by the page,
// while the clicks are handled by the dialog.
QWidget* Tfrmqitacanshu::buildPicturePage()
{
    auto* page = new QWidget;
    m_picPath = new QLineEdit(page);
    m_picPath->setObjectName(QStringLiteral("PicPathEdt"));
    auto* pathLabel = new QLabel(QStringLiteral("背景图片位置："), page);
    pathLabel->setBuddy(m_picPath);
    m_image = new QLabel(page);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setToolTip(QStringLiteral("双击查看大图"));
    m_image->setAccessibleName(QStringLiteral("背景图片预览"));
    // A fixed size gives showPicture a known area to scale into, even before the window has been
    // shown.
    m_image->setFixedSize(400, 250);
    m_image->setFrameShape(QFrame::StyledPanel);
    m_image->setAlignment(Qt::AlignCenter);
    // QLabel has no signal for a double click, so the dialog watches the label's events in
    // eventFilter.
    m_image->installEventFilter(this);
    auto* previewLabel = new QLabel(QStringLiteral("背景图片预览"), page);
    auto* choose = button(QStringLiteral("选择图片"), QStringLiteral("PicBtn"), page);
    auto* save = button(QStringLiteral("保存"), QStringLiteral("Save1Btn"), page);
    auto* cancel = button(QStringLiteral("取消"), QStringLiteral("Cancel1Btn"), page);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_picPath, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(pathRow);
    layout->addWidget(previewLabel);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &Tfrmqitacanshu::PicBtnClick);
    connect(save, &QPushButton::clicked, this, &Tfrmqitacanshu::Save1BtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* Tfrmqitacanshu::buildOtherPage()
{
    auto* page = new QWidget;
    m_dataPath = new QLineEdit(page);
    m_dataPath->setObjectName(QStringLiteral("DataPathEdt"));
    // Filled by loadSettings or by the folder chooser, never by typing.
    m_dataPath->setReadOnly(true);
    auto* pathLabel = new QLabel(QStringLiteral("数据默认保存位置："), page);
    pathLabel->setBuddy(m_dataPath);
    auto* choosePath = button(QStringLiteral("选择位置"), QStringLiteral("PathBtn"), page);
    m_exitBox = checkBox(QStringLiteral("退出软件时，自动存盘。"), QStringLiteral("Check1Box"), page);
    m_contractBox = checkBox(QStringLiteral("劳动合同到期提前"), QStringLiteral("Check2Box"), page);
    m_certificateBox = checkBox(QStringLiteral("证件复审到期提前"), QStringLiteral("Check3Box"), page);
    m_leaveBox = checkBox(QStringLiteral("销假到期提前"), QStringLiteral("Check4Box"), page);
    m_numberBox = checkBox(QStringLiteral("添加档案信息时自动生成编号 "), QStringLiteral("Check5Box"), page);
    m_contractDays = new WholeNumberEdit(99999, page);
    m_contractDays->setObjectName(QStringLiteral("ht_alertEdt"));
    m_certificateDays = new WholeNumberEdit(99999, page);
    m_certificateDays->setObjectName(QStringLiteral("zj_alertEdt"));
    m_leaveDays = new WholeNumberEdit(99999, page);
    m_leaveDays->setObjectName(QStringLiteral("xj_alertEdt"));
    m_numberLength = new WholeNumberEdit(99, page);
    m_numberLength->setObjectName(QStringLiteral("BHWSEdt"));
    m_numberLength->setFixedWidth(80);
    auto* lengthLabel = new QLabel(QStringLiteral("编号位数："), page);
    lengthLabel->setBuddy(m_numberLength);
    m_retirementBox = checkBox(QStringLiteral("到达法定退休时间提前"), QStringLiteral("Check6Box"), page);
    m_retirementDays = new WholeNumberEdit(99999, page);
    m_retirementDays->setObjectName(QStringLiteral("tx_alertEdt"));
    m_probationBox = checkBox(QStringLiteral("试用期结束（转正）提前"), QStringLiteral("Check7Box"), page);
    m_probationDays = new WholeNumberEdit(99999, page);
    m_probationDays->setObjectName(QStringLiteral("zz_alertEdt"));
    auto* save = button(QStringLiteral("保存"), QStringLiteral("Save2Btn"), page);
    auto* cancel = button(QStringLiteral("取消"), QStringLiteral("Cancel2Btn"), page);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_dataPath, 1);
    pathRow->addWidget(choosePath);
    auto* grid = new QGridLayout;
    grid->addWidget(m_exitBox, 0, 0, 1, 4);
    addDaysRow(grid, 1, m_contractBox, m_contractDays);
    addDaysRow(grid, 2, m_certificateBox, m_certificateDays);
    addDaysRow(grid, 3, m_leaveBox, m_leaveDays);
    // This row is laid out by hand because its number is a length and not a count of days, so the
    // closing text of addDaysRow would not fit.
    grid->addWidget(m_numberBox, 4, 0);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(lengthLabel);
    lengthRow->addWidget(m_numberLength);
    lengthRow->addStretch();
    grid->addLayout(lengthRow, 4, 1, 1, 3);
    addDaysRow(grid, 5, m_retirementBox, m_retirementDays);
    addDaysRow(grid, 6, m_probationBox, m_probationDays);
    // The third column takes the spare width, so the boxes and numbers stay together on the left
    // when the window grows.
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(pathRow);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The order in which the widgets are made is not the order on the screen: several boxes are
    // created before their number fields. This list restores the visible order, and a new field
    // belongs in it at its place.
    const QList<QWidget*> order = { m_dataPath, choosePath, m_exitBox, m_contractBox, m_contractDays, m_certificateBox,
        m_certificateDays, m_leaveBox, m_leaveDays, m_numberBox, m_numberLength, m_retirementBox, m_retirementDays,
        m_probationBox, m_probationDays, save, cancel };
    // Starts at 1 because each step links a widget to the one before it: 17 widgets give 16 links.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    connect(choosePath, &QPushButton::clicked, this, &Tfrmqitacanshu::PathBtnClick);
    connect(save, &QPushButton::clicked, this, &Tfrmqitacanshu::Save2BtnClick);
    // The backup folder and the exit backup are the archive file's: a server archive has neither.
    if (std::optional<QString> reason = FileOnlyWork::unavailable(app().db(), QStringLiteral("备份数据"))) {
        // The casts give the list one element type, which the loop needs. Only these three are
        // disabled; the reminders and the numbering stay usable with a server archive.
        for (QWidget* widget : { static_cast<QWidget*>(m_dataPath), static_cast<QWidget*>(choosePath),
                 static_cast<QWidget*>(m_exitBox) }) {
            widget->setEnabled(false);
            widget->setToolTip(*reason);
        }
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Places one reminder in the grid: the box in column 0, the number in column 1 and the closing
// text across columns 2 and 3.
void Tfrmqitacanshu::addDaysRow(QGridLayout* grid, int row, QCheckBox* box, WholeNumberEdit* edit)
{
    auto* days = new QLabel(kDaysText, edit->parentWidget());
    days->setBuddy(edit);
    // The visible sentence is split over three widgets, so the field gets a name of its own for
    // screen readers, for example "劳动合同到期提前天数".
    edit->setAccessibleName(box->text() + QStringLiteral("天数"));
    edit->setFixedWidth(80);
    grid->addWidget(box, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(days, row, 2, 1, 2);
}

// Fills the first two pages from the database. It runs once, at the end of the construction.
void Tfrmqitacanshu::loadSettings()
{
    OtherParameters p = OtherParameters::load(app().db());
    QString picture = app().folder().backgroundPicture(p.picPath);
    // The path is shown only when the file exists and could be read as a picture. Otherwise the
    // field stays empty, and saving that page then does nothing.
    if (QFileInfo::exists(picture) && showPicture(picture))
        m_picPath->setText(picture);
    m_exitBox->setChecked(p.isExit);
    m_contractBox->setChecked(p.isHetong);
    m_certificateBox->setChecked(p.isZhen);
    m_leaveBox->setChecked(p.isJia);
    m_numberBox->setChecked(p.isAdd);
    // Comes from BackupFolder and not from the loaded parameters, so this page shows the same
    // folder as the backup window.
    m_dataPath->setText(BackupFolder::shown(app().db(), app().folder()));
    m_contractDays->setValue(p.alerHetong);
    m_certificateDays->setValue(p.alerZhen);
    m_leaveDays->setValue(p.alerJia);
    m_numberLength->setValue(p.idLength);
    m_retirementBox->setChecked(p.isTuixiu);
    m_retirementDays->setValue(p.alerTuixiu);
    m_probationBox->setChecked(p.isZhuanzheng);
    m_probationDays->setValue(p.alerZhuanzheng);
}

// Loads into a local image first: when the file cannot be read, the earlier picture and its
// preview stay as they were.
bool Tfrmqitacanshu::showPicture(const QString& file)
{
    QImage picture;
    // The format is named, so a file of another kind is refused even if its name ends in .jpg.
    if (!picture.load(file, "JPEG"))
        return false;
    // Kept at full size for the large view; only the preview below is scaled.
    m_picture = picture;
    // Fits the picture into 396 x 246, the label's size less 4 pixels each way, and keeps its
    // proportions. A picture of 1600 x 1200 is limited by its height and becomes 328 x 246.
    m_image->setPixmap(QPixmap::fromImage(
        picture.scaled(m_image->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

bool Tfrmqitacanshu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        // True ends the handling of this double click; every other event goes on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Changes only what the window shows. The choice reaches the database through the save button of
// this page.
void Tfrmqitacanshu::PicBtnClick()
{
    // The chooser opens in the folder of the present picture, so a neighbouring file is quick to
    // find.
    QString file = FileChoosers::chooseFile(this, QFileInfo(m_picPath->text()).absolutePath(),
        QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (file.isEmpty())
        return;
    if (!showPicture(file)) {
        Messages::error(this, QStringLiteral("无法读取图片文件“%1”。").arg(file));
        return;
    }
    // Set only after the picture was read, so the path and the preview change together.
    m_picPath->setText(file);
}

void Tfrmqitacanshu::Save1BtnClick()
{
    QString path = m_picPath->text().trimmed();
    // With no picture chosen there is nothing to store, and the click passes without a message.
    if (path.isEmpty())
        return;
    try {
        OtherParameters::savePicture(app().db(), path);
    } catch (const DbError& error) {
        Messages::error(this, error.message());
        return;
    }
    // The window stays open, so the other page can still be edited and saved.
    Messages::information(this, QStringLiteral("背景图片设置成功！"), QStringLiteral("成功"));
}

void Tfrmqitacanshu::Image1DblClick()
{
    // The image is null until showPicture has succeeded once, either while loading the settings or
    // after a choice.
    if (m_picture.isNull()) {
        Messages::warning(this, QStringLiteral("暂时还没有选好图片文件！"));
        return;
    }
    showBigPicture(this, m_picture);
}

// An empty answer means the chooser was cancelled and leaves the field unchanged. The new folder
// is stored with the rest of the page by Save2BtnClick.
void Tfrmqitacanshu::PathBtnClick()
{
    QString chosen = FileChoosers::chooseFolder(this, QStringLiteral("选择备份路径"), m_dataPath->text());
    if (!chosen.isEmpty())
        m_dataPath->setText(BackupFolder::withSeparator(chosen));
}

void Tfrmqitacanshu::Save2BtnClick()
{
    // Starts from a fresh object and takes the values of this page only; the picture has its own
    // save. A new parameter needs a line here and one in loadSettings, or its field will not be
    // stored or not be shown.
    OtherParameters p;
    p.backPath = m_dataPath->text();
    p.isExit = m_exitBox->isChecked();
    p.isHetong = m_contractBox->isChecked();
    p.alerHetong = m_contractDays->number();
    p.isZhen = m_certificateBox->isChecked();
    p.alerZhen = m_certificateDays->number();
    p.isJia = m_leaveBox->isChecked();
    p.alerJia = m_leaveDays->number();
    p.isAdd = m_numberBox->isChecked();
    p.idLength = m_numberLength->number();
    p.isTuixiu = m_retirementBox->isChecked();
    p.alerTuixiu = m_retirementDays->number();
    p.isZhuanzheng = m_probationBox->isChecked();
    p.alerZhuanzheng = m_probationDays->number();
    // Checked before anything is written: a refusal stops the whole save, and the values in the
    // window are kept for correction.
    if (auto refusal = p.check()) {
        Messages::warning(this, refusal->message);
        // Finds the field the refusal is about, so that the cursor can be put there. The last
        // branch takes whatever is not named above it, so a new value of Field needs its own line
        // here; without one the cursor would land in the number length.
        WholeNumberEdit* field = refusal->field == OtherParameters::Field::ContractDays ? m_contractDays
            : refusal->field == OtherParameters::Field::CertificateDays                 ? m_certificateDays
            : refusal->field == OtherParameters::Field::LeaveDays                       ? m_leaveDays
            : refusal->field == OtherParameters::Field::RetirementDays                  ? m_retirementDays
            : refusal->field == OtherParameters::Field::ProbationDays                   ? m_probationDays
                                                                                        : m_numberLength;
        field->setFocus();
        return;
    }
    try {
        p.saveSettings(app().db());
    } catch (const DbError& error) {
        // After a database error the page keeps its values, and the save can be tried again.
        Messages::error(this, error.message());
        return;
    }
    Messages::information(this, QStringLiteral("各参数保存成功！"));
}
