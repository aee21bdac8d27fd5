#pragma once

#include "history/HistoryPeople.h"

#include <QDialog>
#include <optional>

class QListWidget;

// "选择员工": several records have or had the number or name a clerk typed; he picks one.
class TfrmPersonChoice : public QDialog {
    Q_OBJECT
public:
    TfrmPersonChoice(QWidget* parent, const QString& typed, const QList<HistoryPerson>& people);

    QListWidget* list() const;
    std::optional<HistoryPerson> chosen() const;

private:
    QList<HistoryPerson> m_people;
    QListWidget* m_list;
};

// The one record meant by what was typed: itself when only one matches, the clerk's choice when
// several do; none when nothing matches or he cancels.
std::optional<HistoryPerson> choosePerson(QWidget* parent, const QString& typed, const QList<HistoryPerson>& people);
