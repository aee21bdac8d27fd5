#pragma once

#include <QObject>

// Lets only the digits, "." and the editing keys into a box; other typed characters are
// swallowed. Used by the years-of-service boxes and the department box (which the picker fills).
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    // allowPoint: "." is let in as well (amounts); without it only digits (whole numbers).
    static void install(QObject* target, bool allowPoint = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DigitKeyFilter(QObject* parent, bool allowPoint);

    bool m_allowPoint;
};
