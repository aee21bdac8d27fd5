#pragma once

#include <QString>

class QWidget;

// Opens the person's file of materials (档案管理 / 档案材料, and the record window's button).
void openPersonnelFile(QWidget* parent, const QString& bid);
// 基本设置 / 档案材料类别设置.
void openMaterialClasses(QWidget* parent);
