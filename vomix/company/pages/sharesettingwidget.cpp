#include "sharesettingwidget.h"

#include "button.h"
#include "companyintroduction.h"
#include "confirmdlg.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

ShareSettingWidget::ShareSettingWidget(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("ShareSettingWidget"));
    resize(100, 302);
    setFixedWidth(100);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    // the brands take the keys, not the area that holds them
    scrollArea->setFocusPolicy(Qt::NoFocus);
    saBasic = new QWidget;
    saBasic->setObjectName(QStringLiteral("saBasic"));
    saBasic->setGeometry(0, 0, 97, 299);
    gridLayout = new QGridLayout(saBasic);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2 = new QVBoxLayout;
    layout = new QVBoxLayout;
    m_none = new QLabel(tr("没有可共享的其他品牌"), saBasic);
    m_none->setObjectName(QStringLiteral("noneLabel"));
    m_none->setWordWrap(true);
    m_none->setAlignment(Qt::AlignCenter);
    m_none->hide();
    verticalLayout_2->addWidget(m_none);
    verticalLayout_2->addLayout(layout);
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout_2, 0, 0);
    scrollArea->setWidget(saBasic);
    gridLayout_2->addWidget(scrollArea, 0, 0);
}

void ShareSettingWidget::setBrand(const QString &brand)
{
    m_brand = brand;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    QStringList brands = Fendal::VSetting().value(QStringLiteral("brand")).toString().split(
            QLatin1Char(','), Qt::SkipEmptyParts);
    brands.removeAll(brand);
    for (const QString &target : qAsConst(brands)) {
        auto *button = new Button(saBasic);
        button->setText(target);
        connect(button, &Button::clicked, this, &ShareSettingWidget::doSave);
        layout->addWidget(button);
        m_buttons << button;
    }
    m_none->setVisible(m_buttons.isEmpty());
}

void ShareSettingWidget::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // each opening starts on the first brand; Return or Space shares to it
    if (!event->spontaneous() && !m_buttons.isEmpty())
        m_buttons.first()->setFocus(Qt::OtherFocusReason);
}

void ShareSettingWidget::doSave()
{
    // the pressed button names the target; it is a child of this panel
    shareTo(qobject_cast<Button *>(sender()));
}

void ShareSettingWidget::shareTo(Button *button)
{
    if (!button)
        return;
    // the question below lets answers in: the page under this panel must
    // outlive it (the guard ends on the button after it)
    const CompanyIntroduction::DialogScope inDialog(this);
    SendGuard::Scope guard(button);
    if (!guard)
        return;
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
                              ->runCmd(Fendal::VCommand(QStringLiteral("share_company_settings"))
                                           .add(QStringLiteral("brand_name"), m_brand)
                                           .add(QStringLiteral("to_name"), button->text()));
    if (reply == QLatin1String("yes")) {
        const QString target = button->text();
        emit sClicked();
        close();
        // a copy done in silence leaves the user guessing: it is told, in
        // the notice's own card over the dimmed page, as the other notices
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        ConfirmDlg notice(owner);
        notice.setTitle(tr("提示"));
        notice.hideCancelButton();
        notice.setText(tr("已共享到%1").arg(target));
        notice.exec();
        return;
    }
    ConfirmDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.hideCancelButton();
    dialog.setText(tr("共享出错：") + ReplyFailure::reason(reply));
    dialog.exec();
}
