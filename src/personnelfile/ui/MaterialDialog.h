#pragma once

#include "personnelfile/MaterialTypes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class DateLineEdit;

// Adds a material to a person's file with its pages read from scanned files, or changes what
// was entered for one. Nothing is stored before 保存, and then only a material whose 页数 is
// the number of its pages.
class MaterialDialog : public QDialog {
    Q_OBJECT
public:
    // A new material of the person, in the given class (empty: the first).
    MaterialDialog(const QString& bid, const QString& classCode, QWidget* parent = nullptr);
    // The material as it is; its pages are changed in the file window.
    MaterialDialog(const Material& material, QWidget* parent = nullptr);

    qint64 savedId() const;

private:
    void build(bool withPages);
    void AddFileBtnClick();
    void RemoveFileBtnClick();
    void SaveBtnClick();
    MaterialDraft draft() const;
    void showPages();

    QString m_bid;
    Material m_material; // id 0 while adding
    QList<PageDraft> m_pages;
    QStringList m_pageSources;
    qint64 m_savedId = 0;

    QComboBox* m_class = nullptr;
    QLineEdit* m_name = nullptr;
    DateLineEdit* m_date = nullptr;
    QSpinBox* m_pageCount = nullptr;
    QLineEdit* m_remark = nullptr;
    QComboBox* m_dpi = nullptr;
    QListWidget* m_pageList = nullptr;
};
