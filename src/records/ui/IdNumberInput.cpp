/*
 * Checks the identity number when the user leaves the field and again before saving, and passes
 * what it reveals on to the record form. Both points, and the value to store, first ask whether
 * the field still shows the stored text, which exempts old numbers from the check.
 */
#include "records/ui/IdNumberInput.h"

#include "base/Clock.h"
#include "base/TextRules.h"
#include "base/ui/Messages.h"
#include "records/IdNumber.h"
#include "records/IdNumberCheck.h"
#include "records/ui/RecordForm.h"
#include "settings/AppContext.h"

#include <QLineEdit>

namespace {

void loadRegionsOnce()
{
    // Set only once the application context exists, so an earlier call does not use up the single
    // attempt.
    static bool tried = false;
    if (!tried && AppContext::exists()) {
        tried = true;
        LoadRegionCodes(app().folder().regionCodeFile());
    }
}

} // namespace

IdNumberInput::IdNumberInput(QLineEdit* edit, RecordForm* form)
    : QObject(edit)
    , m_edit(edit)
    , m_form(form)
{
    connect(m_edit, &QLineEdit::editingFinished, this, &IdNumberInput::left);
    // textEdited fires for typing but not for setText, so the marks set by showStored and the
    // rewriting to the normalised form do not come through here.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { setMarked(false); });
}

void IdNumberInput::showStored(const QString& text)
{
    m_stored = text;
    // Counts the shown number as already handled, so merely passing through the field raises no
    // messages.
    m_lastLeft = text.trimmed();
    m_edit->setText(text);
    IdNumberCheck number = IdNumberCheck::of(text);
    setMarked(number.problem != IdNumberProblem::None, number.message());
}

bool IdNumberInput::isUntouchedStored() const
{
    // Compared untrimmed: an added blank already makes the number an edited one. An empty stored
    // value never counts as untouched.
    return !m_stored.isEmpty() && m_edit->text() == m_stored;
}

QString IdNumberInput::valueToStore() const
{
    if (isUntouchedStored())
        return m_stored;
    IdNumberCheck number = IdNumberCheck::of(m_edit->text());
    // A number that fails the check is returned as typed; refusing it is the task of accept, to be
    // called first.
    return number.isValid() ? number.normalised : number.typed;
}

bool IdNumberInput::accept()
{
    if (isUntouchedStored())
        return true;
    IdNumberCheck number = IdNumberCheck::of(m_edit->text());
    if (number.problem == IdNumberProblem::None)
        return true;
    setMarked(true, number.message());
    Messages::warning(m_edit->window(), number.message(), QStringLiteral("身份证号码不正确"));
    m_edit->setFocus();
    m_edit->selectAll();
    return false;
}

void IdNumberInput::left()
{
    if (isUntouchedStored() || m_edit->text().trimmed() == m_lastLeft)
        return;
    // Remembered before any message is shown, since editingFinished can fire again for the same
    // text, as on Enter and then on losing the focus.
    m_lastLeft = m_edit->text().trimmed();
    IdNumberCheck number = IdNumberCheck::of(m_edit->text());
    if (!number.isValid()) {
        // A text can be not valid and yet have no problem; it then stays unmarked, and accept lets
        // it pass too.
        setMarked(number.problem != IdNumberProblem::None, number.message());
        return;
    }
    setMarked(false);
    if (m_edit->text() != number.normalised)
        m_edit->setText(number.normalised);
    m_lastLeft = number.normalised;
    offerBirthDateAndSex(number);
    // Must precede regionWarning, which depends on the loaded codes.
    loadRegionsOnce();
    QString region = number.regionWarning();
    if (!region.isEmpty())
        Messages::warning(m_edit->window(), region);
}

void IdNumberInput::offerBirthDateAndSex(const IdNumberCheck& number)
{
    // Values already filled in are kept. Differences in birth date and sex are gathered so that
    // the user gets one message for both.
    QStringList disagreements;
    QString birth = m_form->text(QStringLiteral("BirthDate")).trimmed();
    // A registration starts with today in the date field: nobody registered is born today.
    if (birth.isEmpty() || fromStoredDate(birth) == Clock::today())
        m_form->setDate(QStringLiteral("BirthDate"), number.birthDate);
    else if (fromStoredDate(birth) != number.birthDate)
        disagreements << QStringLiteral("出生日期为%1，与填写的%2不一致").arg(toStoredDate(number.birthDate), birth);
    QString sex = m_form->text(QStringLiteral("Sex")).trimmed();
    if (sex.isEmpty())
        m_form->setText(QStringLiteral("Sex"), number.sex);
    else if (sex != number.sex)
        disagreements << QStringLiteral("性别为“%1”，与填写的“%2”不一致").arg(number.sex, sex);
    if (!disagreements.isEmpty())
        Messages::warning(m_edit->window(),
            QStringLiteral("身份证号码中的%1，请核对！").arg(disagreements.join(QStringLiteral("；"))));
}

void IdNumberInput::setMarked(bool marked, const QString& why)
{
    m_edit->setStyleSheet(marked ? QStringLiteral("QLineEdit { border: 1px solid red; }") : QString());
    m_edit->setToolTip(marked ? why : QString());
}
