#pragma once

#include <QStyle>
#include <QToolBar>
#include <functional>

class QToolButton;

// The tool bar of the record windows: text buttons with a standard icon, each with the
// object name the tests and shortcuts know it by.
class RecordToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit RecordToolBar(QWidget* parent);

    QToolButton* add(
        const QString& text, const char* objectName, QStyle::StandardPixmap icon, std::function<void()> action);
};
