/*
 * Shows the program's icon, name and version in a small dialog with one button. Everything is
 * built in the constructor and nothing is read from the database, so it needs no open archive.
 */
#include "maintenance/ui/Tfrmabout.h"

#include "base/ui/EntryKeys.h"
#include "base/ui/ProgramIcon.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmabout::Tfrmabout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tfrmabout"));
    setWindowTitle(QStringLiteral("关于..."));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IconLbl"));
    icon->setPixmap(ProgramIcon::icon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(QStringLiteral("澄川人事档案管理系统  V4.1"), this);
    product->setObjectName(QStringLiteral("ProductLbl"));
    // Works on a copy of the label's font, since changes take effect only through setFont. A
    // 9-point font becomes 15 points and bold, so the name grows with the user's own font size.
    QFont font = product->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    product->setFont(font);
    product->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(24);
    layout->addWidget(icon);
    layout->addWidget(product);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Enter already reaches the default button, so only Escape is asked for.
    EntryKeys::install(this, EntryKeys::EscapeOnly);
}
