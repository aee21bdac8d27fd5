#pragma once

#include "records/PersonnelRecord.h"
#include "records/RecordFormDescription.h"
#include "records/RecordStore.h"

#include <QDate>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class Database;
class IdNumberInput;
class PhotoBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;

// The inputs of one personnel record, built from the form description: three groups
// "基本信息", "单位信息" and "其它信息", the photograph with its commands and the department
// button. The registration and edit windows put their tool bars around it.
class RecordForm : public QWidget {
    Q_OBJECT
public:
    using DepartmentPicker = std::function<std::optional<QString>(QWidget* parent)>;

    explicit RecordForm(QWidget* parent = nullptr);

    // Fills the drop-down lists, applies the captions in force and shows the first tab.
    void prepare(Database& db);
    void setDepartmentPicker(DepartmentPicker picker);

    QWidget* input(const QString& column) const;
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& text);
    void setDate(const QString& column, const QDate& date);
    // Checks the typed dates as leaving them does; false after refusing one.
    bool acceptDates();

    // The record as typed; years of service as integers (see yearsProblem).
    PersonnelRecord collect() const;
    void showRecord(const PersonnelRecord& record);
    // Shows one stored value (a revealed one) as showRecord would.
    void showStoredValue(const QString& column, const QString& value);
    // The inputs of these columns show masked values: they cannot be edited (all others can).
    void setMasked(const QStringList& columns);
    // The column whose input has the focus, or an empty text.
    QString focusedColumn() const;
    // Shows why the record cannot be saved and puts the focus on the input at fault; false
    // when there is nothing to refuse.
    bool refuse(RecordProblem problem);
    // A text in a years-of-service box that is not a whole number, as the message to show.
    std::optional<QString> yearsProblem() const;
    // Refuses a wrong identity number typed in, saying why; a stored one left alone passes.
    bool acceptIdNumber();

    // Starts a new person: the inputs a new row brings are emptied, while the dates, years of
    // service, registering operator and department stay as they were for the next person.
    void clearForNextPerson();

    const Photo& photo() const;
    void setPhoto(const Photo& photo);

private:
    QGroupBox* buildGroup(RecordFormDescription::Group group, const QString& title);
    QWidget* buildOtherGroup();
    QWidget* buildPhotoPanel();
    QWidget* createInput(const RecordFormDescription::Entry& entry, QWidget* parent);
    QWidget* departmentInput(QWidget* parent);
    void connectSeniority(const QString& dateColumn, const QString& yearsColumn);
    void setTabChain();
    void selectPicture();
    void takePicture();
    void showBigPicture();
    void pickDepartment();
    bool isKeptForNextPerson(const QString& column) const;

    QHash<QString, QWidget*> m_inputs;
    QHash<QString, QLabel*> m_labels;
    QTabWidget* m_tabs = nullptr;
    PhotoBox* m_picture = nullptr;
    Photo m_photo;
    DepartmentPicker m_departmentPicker;
    IdNumberInput* m_idNumber = nullptr;
    QStringList m_masked; // the columns shown masked
};
