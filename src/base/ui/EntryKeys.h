#pragma once

#include <QObject>

class QWidget;

// The keys of every entry window in one place: Enter moves to the next field (in the last
// one it presses the window's default button), Escape closes the window without saving.
class EntryKeys : public QObject {
    Q_OBJECT
public:
    enum Options { EnterAndEscape, EnterOnly, EscapeOnly };

    static void install(QWidget* window, Options options = EnterAndEscape);
    // The field handles Enter itself (a search box that searches on Enter).
    static void keepEnter(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntryKeys(QWidget* window, Options options);

    QWidget* m_window;
    Options m_options;
};
