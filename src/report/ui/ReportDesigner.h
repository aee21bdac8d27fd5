#pragma once

#include "report/ReportTemplate.h"

#include <QDialog>

class DesignerCanvas;
class DesignerPropertyPanel;
class QAction;
class QLabel;
class QMenu;

// The report designer: edits one template file visually and saves it in place (through a
// temporary file, so a failed save never damages the template).
class ReportDesigner : public QDialog {
    Q_OBJECT

public:
    // Throws ReportError when the file cannot be read.
    ReportDesigner(const QString& path, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate& report() const;
    DesignerCanvas* canvas() const;
    DesignerPropertyPanel* properties() const;
    bool isModified() const;

    bool save(); // shows the error and returns false when the file cannot be written
    void undo();
    void redo();
    // A new object in the selected band (else the detail band), selected at once.
    void addObject(ObjectKind kind, const QString& text = QString());
    void deleteSelected();
    void duplicateSelected();

public slots:
    void reject() override;

private:
    void buildToolBar(class QToolBar* toolBar);
    QMenu* fieldMenu();
    QMenu* bandMenu();
    void toggleBand(BandKind kind, bool present);
    void pageSetup();
    void preview();
    void rememberForUndo(const QString& source);
    void afterChange();
    void selectionChanged();
    void updateActions();
    int targetBand();

    QString m_path;
    ReportTemplate m_report;
    QList<ReportTemplate> m_undo;
    QList<ReportTemplate> m_redo;
    QString m_lastSource;
    bool m_modified = false;
    DesignerCanvas* m_canvas = nullptr;
    DesignerPropertyPanel* m_panel = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_duplicateAction = nullptr;
};
