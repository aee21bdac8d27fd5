#pragma once

#include <QString>

class QWidget;

// Folder and file dialogs, run through DialogRunner so that tests can answer them.
// Each gives an empty text when the user cancels.
namespace FileChoosers {
QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
QString chooseFile(QWidget* parent, const QString& start, const QString& filter);
} // namespace FileChoosers
