#pragma once

#include "lists/ReferenceList.h"

#include <QDialog>

class QLineEdit;

// Adds entries to a reference list (staying open for the next one) or renames the current one.
class ReferenceListDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    // In modify mode current is the entry to rename.
    ReferenceListDialog(ReferenceList& list, Mode mode, const ReferenceEntry& current, QWidget* parent = nullptr);

signals:
    void saved(const ReferenceEntry& entry);

private:
    void saveClick();
    void saveAdd(const QString& name);
    void saveModify(const QString& name);
    // Shows why a name was refused and puts the focus back; false when it was saved.
    bool refused(EntryOutcome outcome, const QString& name);

    ReferenceList& m_list;
    Mode m_mode;
    ReferenceEntry m_current;
    QLineEdit* m_edit;
};
