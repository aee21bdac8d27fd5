/*
 * Takes an identity-card number, decodes it through DecodeIDNum and shows the parts in read-only
 * boxes. FormCreate loads the region table that the later name lookup uses, and a failure there
 * gives a message without closing the dialog. Both the button and Enter lead to BtnokClick, which
 * passes its texts to showResult in a fixed order.
 */
#include "records/ui/Tfrmshengfenidsearch.h"

#include "base/ui/Messages.h"
#include "records/IdNumber.h"
#include "settings/AppContext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmshengfenidsearch::Tfrmshengfenidsearch(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("身份证号码查询"));
    setObjectName(QStringLiteral("Tfrmshengfenidsearch"));

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("leIDNum"));
    // The longer of the two accepted forms has 18 characters.
    m_number->setMaxLength(18);
    auto* prompt = new QLabel(QStringLiteral("请输入15位或18位身份证号码"), this);
    prompt->setBuddy(m_number);
    // Letters are shown in upper case as they are typed (only the X can matter).
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is saved and restored; otherwise a
        // correction in the middle would jump away. setText does not emit textEdited, so this
        // handler does not call itself.
        const int cursor = m_number->cursorPosition();
        m_number->setText(text.toUpper());
        m_number->setCursorPosition(cursor);
    });
    connect(m_number, &QLineEdit::returnPressed, this, &Tfrmshengfenidsearch::BtnokClick);

    auto* group = new QGroupBox(QStringLiteral("身份证号码信息"), this);
    auto* form = new QFormLayout(group);
    m_regionCode = addResultBox(form, QStringLiteral("leRegionCode"), QStringLiteral("地区代码"));
    m_regionName = addResultBox(form, QStringLiteral("leRegionStr"), QStringLiteral("地区名称"));
    m_birthday = addResultBox(form, QStringLiteral("leBirthday"), QStringLiteral("生日"));
    m_sex = addResultBox(form, QStringLiteral("leSex"), QStringLiteral("性别"));
    m_kind = addResultBox(form, QStringLiteral("leIDNumType"), QStringLiteral("类型"));
    m_checksum = addResultBox(form, QStringLiteral("leChecksum"), QStringLiteral("校验"));

    m_ok = new QPushButton(QStringLiteral("查询(&S)"), this);
    m_ok->setObjectName(QStringLiteral("Btnok"));
    // Enter in the number box already runs the query through returnPressed. An auto-default button
    // would be pressed by the same key as well and run it twice.
    m_ok->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_close->setObjectName(QStringLiteral("Btnclose"));
    m_close->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &Tfrmshengfenidsearch::BtnokClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_number);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setTabOrder(m_number, m_ok);
    setTabOrder(m_ok, m_close);
    resize(380, sizeHint().height());
}

// Click focus keeps the box out of the Tab order while its text can still be selected and copied
// with the mouse.
QLineEdit* Tfrmshengfenidsearch::addResultBox(QFormLayout* form, const QString& name, const QString& label)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    form->addRow(label, box);
    return box;
}

void Tfrmshengfenidsearch::FormCreate()
{
    if (!LoadRegionCodes(app().folder().regionCodeFile()))
        Messages::information(this, QStringLiteral("找不到身份证数据文件。"));
}

void Tfrmshengfenidsearch::BtnokClick()
{
    TIDNumInfo info;
    if (!DecodeIDNum(m_number->text(), info)) {
        Messages::information(this, QStringLiteral("输入的身份证号码不正确！"));
        // Clears the boxes so that the result of an earlier number does not stay beside a refused
        // one.
        showResult({});
        return;
    }
    const bool longForm = info.IDNumType == TIDNumType::idnum18;
    // An unknown region code does not make the number invalid; the other parts are still shown.
    QString region = RegionNameOf(info.RegionCode);
    if (region.isEmpty())
        region = QStringLiteral("未知");
    // The order must match the boxes in showResult. The birthday has no leading zeros, such as
    // 1990年3月5日. The check text depends on the length alone, since a refused number has already
    // returned above.
    showResult({ info.RegionCode, region, info.BirthDay.toString(QStringLiteral("yyyy年M月d日")),
        info.Sex == TSex::sexMale ? QStringLiteral("男") : QStringLiteral("女"),
        longForm ? QStringLiteral("18位号码") : QStringLiteral("15位号码"),
        longForm ? QStringLiteral("校验正确") : QStringLiteral("无校验") });
}

// Positions past the end of the list read as empty strings, so an empty list clears all six boxes.
void Tfrmshengfenidsearch::showResult(const QStringList& values)
{
    const QList<QLineEdit*> boxes = { m_regionCode, m_regionName, m_birthday, m_sex, m_kind, m_checksum };
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(values.value(i));
}
