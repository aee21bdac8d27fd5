#pragma once

#include <QSpinBox>

// A field for a count of days or digits: whole numbers with thousands grouping, no sign
// (the key "-" is refused), the whole text selected when clicked. Cleared, it counts as 0.
class WholeNumberEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit WholeNumberEdit(int maximum, QWidget* parent = nullptr);

    int number() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
