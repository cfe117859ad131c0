/*
 * Shows a frameless picker the size of the screen, whose one cover view lists either the albums or
 * the pages of one album. The return button doubles as the state: showAlbum shows it, listAlbums
 * hides it, and confirmClick reads it to send the selection as albums or as pages. Opening an
 * album and going back each take a new number from m_loads, so a reply that comes after the user
 * has moved on is dropped. The caller sets the brand before showing the window and learns of a
 * binding through sUpdate.
 */
#include "addalbumwidget.h"

#include "albumcoverview.h"
#include "backonescape.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {

// Hands back the reply itself, so the caller waits for it. showAlbum and confirmClick allow for
// the user acting during that wait.
QString albumPickerCommand(const VCommand &command)
{
    return VNetwork::getInstance(QStringLiteral("album"))->runCmd(command.toString());
}

QPushButton *pickerTitleButton(const QString &text, const QString &name, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(100, 30);
    button->setStyleSheet(style);
    return button;
}

} // namespace

AddAlbumWidget::AddAlbumWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AddAlbumWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(800, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("backgroundWidget"));
    background->setStyleSheet(QStringLiteral("#backgroundWidget {\nbackground-color:white;\n}"));
    outer->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(2, 0, 2, 2);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("titleWidget"));
    inner->addWidget(title);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    titleLayout->setSpacing(9);
    titleLayout->setContentsMargins(5, 10, 5, 10);
    const QString orange = QStringLiteral("background-color:rgb(255,58,0);\nborder-radius:5px;\ncolor:white;");
    m_return = pickerTitleButton(tr("返回"), QStringLiteral("btn_return"), orange, title);
    titleLayout->addWidget(m_return);
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_confirm = pickerTitleButton(tr("确定"), QStringLiteral("btn_confirm"), orange, title);
    titleLayout->addWidget(m_confirm);
    // the program's darker button blue: white reads on it
    m_cancel = pickerTitleButton(tr("取消"), QStringLiteral("btn_cancel"),
                                 QStringLiteral("background-color:rgb(31,127,224);\nborder-radius:5px;\ncolor:white;"), title);
    titleLayout->addWidget(m_cancel);

    m_view = new AlbumCoverView(background);
    m_view->setObjectName(QStringLiteral("listWidget"));
    m_view->setStyleSheet(QStringLiteral("#listWidget {\nbackground-color:rgb(200,200,200);\n}"));
    inner->addWidget(m_view);

    m_tip = new TipLabel(tr("loading"), this);
    m_tip->hide();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    // Without a primary screen the 800 by 600 set above remains.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setFixedSize(screen->availableGeometry().size());

    m_view->disableContextMenu();
    // Needs both m_view and m_return, so it comes after they are built. Its explicit hide of the
    // return button also matters for the first show, when Qt would otherwise show the button along
    // with the other children and the window would pass for an open album.
    listAlbums();

    connect(m_view, &AlbumCoverView::sShowAlbum, this, &AddAlbumWidget::showAlbum);
    connect(m_return, &QPushButton::clicked, this, &AddAlbumWidget::returnToAlbumCoverView);
    connect(m_confirm, &QPushButton::clicked, this, &AddAlbumWidget::confirmClick);
    connect(m_cancel, &QPushButton::clicked, this, &AddAlbumWidget::closeWindow);
    // inside an album Escape goes back to the list, as 返回 does; on the
    // list it leaves, as 取消 does
    BackOnEscape::install(this, [this] {
        if (isAlbumOpen())
            returnToAlbumCoverView();
        else
            closeWindow();
    });
}

// Only a show the program asked for, and only of a top-level window, takes the keys. Spontaneous
// show events come from the window system and leave the focus alone.
void AddAlbumWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // a window the window manager never sees is never made active by it: it
    // takes the keys itself, so that Escape closes it rather than 轮播管理
    // beneath it
    if (isWindow() && !event->spontaneous()) {
        raise();
        activateWindow();
    }
}

// isHidden() tells only whether the button itself was hidden. isVisible() would also be false
// whenever the window is not on screen, and an open album would then look like the album list.
bool AddAlbumWidget::isAlbumOpen() const
{
    return !m_return->isHidden();
}

void AddAlbumWidget::showAlbum(QString aid)
{
    // inside an album a double click opens nothing
    if (isAlbumOpen())
        return;
    const quint64 serial = m_loads.begin();
    m_tip->showTimed();
    // Marks the album as open before the request goes out, so a second double click during the
    // wait is turned away and Escape leads back to the list.
    m_return->show();
    const QString reply = albumPickerCommand(
            VCommand(QStringLiteral("load_album")).add(QStringLiteral("aid"), QLatin1Char('\'') + aid + QLatin1Char('\'')));
    // the albums were listed again meanwhile: these pages are not wanted
    if (!m_loads.isLatest(serial))
        return;
    bool ok = false;
    const QVariant pages = ::parse(reply, ok).toMap().value(QStringLiteral("album"));
    // A reply without a list under `album` is handed to the view as an empty array, so the albums
    // are not left standing as if they were pages.
    QByteArray list = "[]";
    if (pages.type() == QVariant::List)
        list = ::serialize(pages, ok);
    m_view->fillCovers(QString::fromUtf8(list));
    m_view->removeNewAlbumItem();
    m_tip->hide();
}

void AddAlbumWidget::returnToAlbumCoverView()
{
    // Outdates a showAlbum that is still waiting; its late reply would otherwise put pages over
    // the album list while the return button is hidden.
    m_loads.begin();
    m_tip->showTimed();
    listAlbums();
    m_tip->hide();
}

void AddAlbumWidget::listAlbums()
{
    m_view->loadData(QString());
    m_view->removeNewAlbumItem();
    // the pages stay open, and bound as pages, until the albums are listed
    m_return->hide();
}

// Sends the selection as one binding. The window closes whatever the reply, but sUpdate goes out
// only on `yes`, so a listener does not reload for a binding that was not made.
void AddAlbumWidget::confirmClick()
{
    QString reply;
    // taken before the wait: the binding goes where it was asked to
    const QString brand = m_brand;
    {
        // The inner braces end the guard before sUpdate is emitted and the window closes. A
        // confirm that does not get the guard leaves at once, without sending or closing.
        SendGuard::Scope guard(m_confirm);
        if (!guard)
            return;
        const QString ids = m_view->selectedIds();
        // Decides which field carries the selection. On the album list it goes into `aids` and
        // `ids` is empty; inside an album it goes into `ids` and `aids` is empty. Both fields are
        // added either way.
        const bool albums = !isAlbumOpen();
        reply = albumPickerCommand(VCommand(QStringLiteral("bind_to_tv"))
                                        .add(QStringLiteral("aids"), albums ? ids : QString())
                                        .add(QStringLiteral("ids"), albums ? QString() : ids)
                                        .add(QStringLiteral("brand"), brand));
    }
    if (reply == QLatin1String("yes"))
        emit sUpdate(brand);
    close();
}

void AddAlbumWidget::closeWindow()
{
    close();
}
