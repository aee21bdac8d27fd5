/*
 * Shows a local HTML manual in a text browser with back, forward and contents buttons. The browser
 * keeps the page history, and its signals switch the two history buttons on and off.
 */
#include "main/ui/TfrmHelp.h"

#include "base/ui/EntryKeys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(const QString& manualFile, QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("TfrmHelp"));
    setWindowTitle(QStringLiteral("使用说明"));
    // Dialogs do not have a maximise button on every platform by default, so it is asked for
    // explicitly.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(980, 720);

    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links inside the manual stay in the window; addresses outside it go to the desktop.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(manualFile));

    auto* back = new QPushButton(QStringLiteral("后退"), this);
    back->setObjectName(QStringLiteral("BackBtn"));
    auto* forward = new QPushButton(QStringLiteral("前进"), this);
    forward->setObjectName(QStringLiteral("ForwardBtn"));
    auto* home = new QPushButton(QStringLiteral("目录"), this);
    home->setObjectName(QStringLiteral("HomeBtn"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // There is no history yet when the window opens. The browser reports later changes through the
    // signals connected below, and those take over from this initial state.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // home() returns to the first page of the history, which is the manual file set above.
    connect(home, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    // Installed with the EscapeOnly option, so the other entry keys are left to the browser and
    // the buttons.
    EntryKeys::install(this, EntryKeys::EscapeOnly);
}

QTextBrowser* TfrmHelp::browser() const
{
    return m_browser;
}
