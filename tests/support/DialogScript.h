#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Drives the modal windows a test opens: each window is handed to the step registered under
// its object name (or, failing that, its class name) instead of entering a modal loop.
// A window without a step is recorded and rejected. Installed for its lifetime.
class DialogScript {
public:
    using Step = std::function<int(QDialog& dialog)>;

    DialogScript();
    ~DialogScript();

    void on(const QString& name, Step step);
    // Names of the windows opened so far, in order.
    const QStringList& opened() const;

private:
    int run(QDialog& dialog);

    QHash<QString, Step> m_steps;
    QStringList m_opened;
};
