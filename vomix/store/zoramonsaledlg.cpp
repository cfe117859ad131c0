/*
 * Shows a small notice of fixed size whose link button opens a product page through the desktop
 * and then closes the notice. The address is put together in openUrl at the moment of the click,
 * from the shop address and m_productId, so setProductId has to be called before that.
 */
#include "zoramonsaledlg.h"

#include "button.h"
#include "titlebar.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

ZoramOnSaleDlg::ZoramOnSaleDlg(QWidget *parent)
    : ModalDialog(parent)
{
    // No window type: given a parent the notice lies inside that window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The style sheet below selects the dialog by this name; changing one without the other loses
    // the background and the rounded corners.
    setObjectName(QStringLiteral("ZoramOnSaleDlg"));
    setFixedSize(250, 120);
    setStyleSheet(QStringLiteral(
            "QDialog#ZoramOnSaleDlg{background-color: rgba(100, 100, 100, 200);border-radius: 10px;}"));

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->setTitle(tr("小提示"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(QFont(QStringLiteral("微软雅黑")));
    m_label->setText(QStringLiteral("<span style=\"font-size:14pt; color:#ffffff;\">%1</span>")
                             .arg(tr("此产品成功上架啦！")));

    m_btnOpen = new Button(this);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setFixedSize(100, 30);
    m_btnOpen->setFont(QFont(QStringLiteral("微软雅黑")));
    m_btnOpen->setAlignment(Qt::AlignCenter);
    m_btnOpen->setText(tr("去看看>>"));
    m_btnOpen->setTextColor(QStringLiteral("blue"));
    m_btnOpen->setUnderline();

    // The stretch pushes the button to the right as far as the margin of 50: in the width of 250
    // it covers 100 to 200.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 50, 20);
    row->addStretch();
    row->addWidget(m_btnOpen);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 3);
    column->addWidget(m_title);
    column->addWidget(m_label);
    column->addLayout(row);

    connect(m_btnOpen, &Button::clicked, this, &ZoramOnSaleDlg::openUrl);
}

// Centring at show time, not in the constructor, lets the notice follow a window that was moved or
// resized since the notice was made.
void ZoramOnSaleDlg::showEvent(QShowEvent *event)
{
    // placed on the screen when made: inside a window, its middle
    centreInItsWindow();
    ModalDialog::showEvent(event);
}

QString ZoramOnSaleDlg::defaultShopUrl()
{
    return QStringLiteral("http://www.zoram.com");
}

QString ZoramOnSaleDlg::shopUrl()
{
    // A missing setting converts to an empty string, so it falls back to the built-in address just
    // as an empty one does.
    const QString stored = Fendal::VSetting().value(QStringLiteral("zoram_shop_url")).toString();
    return stored.isEmpty() ? defaultShopUrl() : stored;
}

void ZoramOnSaleDlg::openUrl()
{
    // The path appended below starts with its own slash, so trailing ones are removed first; a
    // base ending in "//" loses both.
    QString base = shopUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // the id comes from a server reply: it stays one path segment
    const QString id = QString::fromUtf8(QUrl::toPercentEncoding(m_productId));
    // An id "7/a" arrives here as "7%2Fa", so its slash does not split the path.
    QDesktopServices::openUrl(QUrl(base + QStringLiteral("/product/index/id/") + id));
    close();
}
