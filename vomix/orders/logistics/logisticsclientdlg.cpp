/*
 * Shows a grid of dealer buttons built from the shared list in PublicFunc. A button opens the one
 * LogisticsDlg, created at first use, for its dealer. Pictures from the phone panel take another
 * path: the panel gives back a dealer name, m_clients turns it into an id, and LogisticsUtil saves
 * the record and reports through saveDone.
 */
#include "logisticsclientdlg.h"

#include "button.h"
#include "logisticsdlg.h"
#include "logisticsutil.h"
#include "mobilephoto.h"
#include "publicfunc.h"
#include "titlebar.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLayoutItem>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

LogisticsClientDlg::LogisticsClientDlg(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *title = new TitleBar(this);
    title->setObjectName(QStringLiteral("title"));
    title->setTitle(QStringLiteral("物流查询"));
    title->setDialogMode(1);
    outer->addWidget(title);
    auto *phone = new Button(this);
    phone->setObjectName(QStringLiteral("btnWei"));
    phone->setText(QStringLiteral("从微信添加"));
    phone->setMinimumWidth(90);
    phone->setTextColor(QStringLiteral("blue"));
    phone->setHoverUnderline();
    outer->addWidget(phone, 0, Qt::AlignRight);
    m_buttons = new QGridLayout;
    outer->addLayout(m_buttons);
    outer->addStretch();
    m_util = new LogisticsUtil(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    connect(phone, &Button::clicked, this, &LogisticsClientDlg::loadWei);
    connect(m_util, &LogisticsUtil::sSaveDone, this, &LogisticsClientDlg::saveDone);
    PublicFunc *lists = PublicFunc::getInstance();
    // Connected before the list is asked for, so its signal cannot be missed. The connection
    // stays, and later loads of the shared list rebuild the buttons as well.
    connect(lists, &PublicFunc::sLoadAllClientOk, this, &LogisticsClientDlg::loadClients);
    if (PublicFunc::isAllClientLoaded())
        loadClients();
    else
        lists->loadAllClient();
}

// Rebuilds the grid from scratch; a shared list of the wrong type leaves the present buttons and
// m_clients untouched.
void LogisticsClientDlg::loadClients()
{
    const QVariant list = PublicFunc::allClients().value(QStringLiteral("clients"));
    if (list.type() != QVariant::List)
        return;
    // takeAt gives up the layout item but not the button in it, so both are deleted; the loop ends
    // when takeAt returns null on an empty grid.
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_clients.clear();
    int at = 0;
    for (const QVariant &value : list.toList()) {
        const QVariantMap client = value.toMap();
        const QString id = client.value(QStringLiteral("id")).toString();
        const QString name = client.value(QStringLiteral("name")).toString();
        // Keyed by name, since the phone panel answers with a name and savePhoto needs the id.
        m_clients.insert(name, id);
        auto *button = new Button(this);
        button->setObjectName(QStringLiteral("client_") + id);
        button->setText(name);
        button->setData(Qt::UserRole, id);
        button->setMinimumSize(120, 40);
        button->setTextColor(QStringLiteral("blue"));
        button->setHoverUnderline();
        // The id is captured by value because the local variable ends with this pass of the loop.
        connect(button, &Button::clicked, this, [this, id] { showClient(id); });
        // Six buttons to a row: the eighth dealer has at = 7 and lands in row 7 / 6 = 1, column 7
        // % 6 = 1.
        m_buttons->addWidget(button, at / 6, at % 6);
        ++at;
    }
}

// The same list window serves each dealer in turn, so setClient must run on each call, and raise()
// brings it above the buttons it shares a parent with.
void LogisticsClientDlg::showClient(const QString &clientId)
{
    if (!m_logistics)
        m_logistics = new LogisticsDlg(this);
    m_logistics->setClient(clientId);
    m_logistics->show();
    m_logistics->raise();
}

void LogisticsClientDlg::loadWei()
{
    auto *panel = new MobilePhoto(this);
    connect(panel, &MobilePhoto::sLogisticsImages, this, &LogisticsClientDlg::savePhoto);
    // Hands over the name-to-id map that savePhoto later uses to look up the panel's text.
    panel->setTextFields(m_clients);
    panel->show();
}

void LogisticsClientDlg::savePhoto(const QStringList &thumbs, const QStringList &files, const QString &text)
{
    m_util->save(LogisticsUtil::phoneCommand(thumbs, files, m_clients.value(text)));
}

// Success is silent, because this screen shows no pictures that would need a refresh.
void LogisticsClientDlg::saveDone(const QString &content)
{
    if (content != QLatin1String("yes"))
        QMessageBox::warning(this, QStringLiteral("提示"), QStringLiteral("保存出错！"), QMessageBox::Ok);
}
