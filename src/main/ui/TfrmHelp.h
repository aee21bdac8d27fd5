#pragma once

#include <QDialog>

class QTextBrowser;

// The user manual (HTML delivered with the program) in a window of the program, so that it
// opens the same way on every desktop, with or without a web browser.
class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(const QString& manualFile, QWidget* parent = nullptr);

    QTextBrowser* browser() const;

private:
    QTextBrowser* m_browser;
};
