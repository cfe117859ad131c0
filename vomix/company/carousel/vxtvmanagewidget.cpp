#include "vxtvmanagewidget.h"

#include "accountstatus.h"
#include "backonescape.h"
#include "confirmdlg.h"
#include "sendguard.h"
#include "vxtvmanageview.h"
#include "warndlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

VXTVManageWidget::VXTVManageWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VXTVManageWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(858, 530);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_2"));
    frame->setStyleSheet(QStringLiteral("#widget_2 {\nborder-image: url(:/images/timg.jpg);\n}"));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 10, 0, 0);

    auto *bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(30);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->setStyleSheet(QStringLiteral("#widget {\nbackground:transparent;\n}"));
    auto *row = new QHBoxLayout(bar);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(15);
    row->setContentsMargins(15, 0, 15, 0);
    auto button = [bar](const char *name, const QString &text) {
        auto *made = new QPushButton(text, bar);
        made->setObjectName(QLatin1String(name));
        made->setMinimumHeight(30);
        return made;
    };
    QPushButton *back = button("back_button", tr("返回"));
    row->addWidget(back);
    row->addItem(new QSpacerItem(424, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_brands = new QComboBox(bar);
    m_brands->setObjectName(QStringLiteral("comboBox"));
    m_brands->setMinimumHeight(30);
    row->addWidget(m_brands);
    QPushButton *add = button("add_button", tr("添加"));
    row->addWidget(add);
    m_delete = button("delete_button", tr("删除"));
    row->addWidget(m_delete);
    inner->addWidget(bar);

    m_view = new VXTVManageView(frame);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setStyleSheet(QStringLiteral("#listView {\nbackground:transparent;\nborder:noborder;\n}"));
    inner->addWidget(m_view);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    InitBrands();

    connect(m_brands, &QComboBox::textActivated, this, &VXTVManageWidget::_BrandChanged);
    connect(m_delete, &QPushButton::clicked, this, &VXTVManageWidget::DeleteClicked);
    connect(add, &QPushButton::clicked, this, &VXTVManageWidget::_AddTVItem);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
}

void VXTVManageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // a window of its own opened from the carousel: it takes the keys as it
    // opens, so that Escape reaches it rather than the window it came from
    if (isWindow() && !event->spontaneous()) {
        m_keysOnActivation = true;
        raise();
        activateWindow();
    }
}

void VXTVManageWidget::closeEvent(QCloseEvent *event)
{
    // the panels first, while this window still shows: the keys go back
    // from them to it, and from it to the window it was opened from
    closePanels();
    QWidget::closeEvent(event);
}

void VXTVManageWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        closePanels();
}

void VXTVManageWidget::closePanels()
{
    // the panels opened from here (the album picker) are windows of their
    // own, which Qt leaves on screen when this one goes: they go with it
    const QList<QWidget *> panels = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *panel : panels) {
        if (panel->isWindow() && panel->isVisible())
            panel->close();
    }
}

bool VXTVManageWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // the window system makes it active some time after it opened: the keys
    // go into it then, once, and not before
    if (event->type() == QEvent::WindowActivate && m_keysOnActivation) {
        m_keysOnActivation = false;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus != this && !isAncestorOf(focus)))
            focusNextPrevChild(true);
    }
    return handled;
}

void VXTVManageWidget::SetViewList(TVViewListPtr list)
{
    m_view->SetViewList(list);
}

void VXTVManageWidget::SetBrand(QString brand)
{
    m_brands->setCurrentText(brand);
}

void VXTVManageWidget::InitBrands()
{
    // filled again on every visit: the list is the account's as it is now
    m_brands->clear();
    m_brands->addItems(AccountStatus::instance()->brands());
}

void VXTVManageWidget::DeleteClicked()
{
    if (SendGuard::isSending(m_delete))
        return;
    QStringList ids = m_view->TickedIds();
    ids.removeAll(QString());
    if (ids.isEmpty()) {
        WarnDlg::inform(tr("请先勾选要删除的内容"), this);
        return;
    }
    // the server keeps no copy: many entries can go with one click
    ConfirmDlg question(this);
    question.setTitle(tr("确认删除"));
    question.setText(tr("确定删除选中的%1项吗？删除后无法恢复。").arg(ids.size()));
    if (question.exec() != 1)
        return;
    emit _DeleteTVItem(ids);
}

void VXTVManageWidget::DeleteFailed(const QString &reason)
{
    WarnDlg::inform(tr("删除出错：") + reason, this);
}
