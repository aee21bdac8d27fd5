/*
 * Paints a gradient band with the program's title at the left and the version at the lower right.
 * Nothing is cached: each paint event draws from the current size and the widget's font.
 */
#include "access/ui/LoginBanner.h"

#include <QLinearGradient>
#include <QPainter>

LoginBanner::LoginBanner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BannerImg"));
    // The width follows the dialog; the height stays at the 64 of sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LoginBanner::sizeHint() const
{
    return { 360, 64 };
}

void LoginBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    painter.fillRect(rect(), gradient);

    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    QRect text = rect().adjusted(16, 0, -16, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("澄川人事档案管理系统"));

    QFont version = font();
    version.setBold(true);
    painter.setFont(version);
    painter.setPen(QColor(0xff, 0xe0, 0x8a));
    // Lifts the bottom edge by 8: in a band of 360 by 64 the version ends near x 344 and y 56.
    painter.drawText(text.adjusted(0, 0, 0, -8), Qt::AlignBottom | Qt::AlignRight, QStringLiteral("V4.1"));
}
