#pragma once

#include "report/ReportTemplate.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The designer's property panel: what the selected object says and how it looks, or the
// height of the selected band. Edits go straight into the object; aboutToEdit comes first
// so that the window can keep an undo step.
class DesignerPropertyPanel : public QWidget {
    Q_OBJECT

public:
    explicit DesignerPropertyPanel(QWidget* parent = nullptr);

    void setFields(const QList<ReportField>& fields);
    // Either an object (with the band it lies in) or a band alone; nullptrs clear the panel.
    void showSelection(ReportBand* band, ReportObject* object);
    void focusText();

signals:
    // source names the control, so that typing in one field makes a single undo step
    void aboutToEdit(const QString& source);
    void edited();

private:
    void buildObjectGroup();
    void buildBandGroup();
    void load();
    void apply(const QString& source);
    void insertField(int index);
    QDoubleSpinBox* millimetreSpin(const QString& objectName, double minimum, double maximum);

    QList<ReportField> m_fields;
    ReportBand* m_band = nullptr;
    ReportObject* m_object = nullptr;
    bool m_loading = false;

    QGroupBox* m_objectGroup = nullptr;
    QLabel* m_kind = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_field = nullptr;
    QFontComboBox* m_family = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QComboBox* m_halign = nullptr;
    QComboBox* m_valign = nullptr;
    QCheckBox* m_frameLeft = nullptr;
    QCheckBox* m_frameTop = nullptr;
    QCheckBox* m_frameRight = nullptr;
    QCheckBox* m_frameBottom = nullptr;
    QDoubleSpinBox* m_lineWidth = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_shrink = nullptr;
    QComboBox* m_format = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;

    QGroupBox* m_bandGroup = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QCheckBox* m_newPage = nullptr;
};
