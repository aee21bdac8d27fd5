#pragma once

#include <QObject>

// Lets only the digits, "." and the editing keys into a box; other typed characters are
// swallowed. Used by the years-of-service boxes and the department box (which the picker fills).
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    static void install(QObject* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DigitKeyFilter(QObject* parent);
};
