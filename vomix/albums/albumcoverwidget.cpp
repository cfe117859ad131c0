/*
 * Lays out the album page and joins its search box, dealer box and buttons to the cover grid,
 * which does the work on the albums. The constructor builds the widgets first and then connects
 * them. In factory mode loadCovers() fills the dealer box and connects it and the search box, so
 * the opener has to call it before either acts on the grid. An album picked in the grid comes back
 * through sShowAlbum to showAlbum(), which makes one viewer on first use and keeps it. The page's
 * own read-only flag, set by reloadView(), decides how that viewer is opened.
 */
#include "albumcoverwidget.h"

#include "albumcoverview.h"
#include "albumdlg.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "waitdlg.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

using Fendal::VSetting;

// Q_INIT_RESOURCE declares a function and so may not stand inside a namespace; a free function at
// file scope keeps it valid. Its reference also stops a linker from dropping the resources when
// they come from a static library.
static void initAlbumResources()
{
    Q_INIT_RESOURCE(albums);
}

AlbumCoverWidget::AlbumCoverWidget(QWidget *parent)
    : QWidget(parent)
{
    // Comes before buildForm(), whose style sheets name pictures by resource path.
    initAlbumResources();
    // Just the position of this geometry lasts: buildForm() sets the size to 1050 by 504 and keeps
    // the corner.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    buildForm();
    // the opener loads the dealers and covers on every visit, the first one
    // included: loading here too asked the service twice for one opening
    if (!VSetting().isFactory())
        m_comboBox->hide();
    connect(m_view, &AlbumCoverView::sShowAlbum, this, &AlbumCoverWidget::showAlbum);
    connect(m_btnDeleteAlbum, &QPushButton::clicked, this, &AlbumCoverWidget::doDeleteOK);
    connect(m_btnNewAlbum, &QPushButton::clicked, this, &AlbumCoverWidget::doNew);
    // Outside the factory both buttons go, unless editionGrant() brings them back. As the page
    // itself is not shown yet, show() merely clears their hidden state.
    if (!VSetting().isFactory()) {
        m_btnDeleteAlbum->hide();
        m_btnNewAlbum->hide();
        if (AlbumCoverView::editionGrant()) {
            m_btnDeleteAlbum->show();
            m_btnNewAlbum->show();
        }
    }
}

AlbumCoverWidget::~AlbumCoverWidget() = default;

// Has to run before anything uses the member widgets, as it creates them. Each gets a parent here,
// so Qt deletes them with the page.
void AlbumCoverWidget::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    const QPoint position = pos();
    resize(1050, 504);
    move(position);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFixedHeight(64);
    // The selector names the object because QLabel is a QFrame too: a plain QFrame rule would also
    // reach the labels inside. It must match the object name set above.
    m_frame->setStyleSheet(QStringLiteral("QFrame#frame{background-color:rgb(255,255,255)}"));
    m_frame->setFrameShape(QFrame::NoFrame);
    auto *horizontalLayout = new QHBoxLayout(m_frame);
    horizontalLayout->setSpacing(0);
    // the search row keeps off the navigation as the product library's does
    horizontalLayout->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0, 0, 0);
    auto *label = new QLabel(tr("搜索  "), m_frame);
    label->setObjectName(QStringLiteral("label"));
    m_lineEditSearchBox = new QLineEdit(m_frame);
    m_lineEditSearchBox->setObjectName(QStringLiteral("lineEditSearchBox"));
    m_lineEditSearchBox->setMaximumWidth(200);

    auto *bar = new QWidget(m_frame);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255)"));
    auto *horizontalLayout2 = new QHBoxLayout(bar);
    horizontalLayout2->setSpacing(20);
    // the last button keeps the buttons' spacing from the window's right edge
    horizontalLayout2->setContentsMargins(0, 0, 20, 0);
    m_lblTitle = new QLabel(tr("画册"), bar);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblTitle->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255)"));
    m_comboBox = new QComboBox(bar);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMinimumSize(95, 32);
    // as wide as the longest dealer's name, also when the names come after
    // the page first showed
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // the bar's white reaches the list too: its chosen entry gets a ground
    // of its own, or it would be white on white
    m_comboBox->setStyleSheet(QStringLiteral(
            "QComboBox{border:1px solid gray;border-radius:3px;background-color:white;padding-left:6px}"
            "QComboBox::drop-down{border:none;width:20px}"
            "QComboBox::down-arrow{image:url(:/images/catelog_arrow_down_grey.png)}"
            "QComboBox QAbstractItemView{color:black;selection-color:black;"
            "selection-background-color:rgb(220,220,220)}"));
    // an item view's delegate, so that the list takes those colours
    m_comboBox->setItemDelegate(new QStyledItemDelegate(m_comboBox));
    // The buttons carry no text; their face is the background picture. Qt neither scales such a
    // picture nor counts it in the size hint, hence the fixed sizes.
    m_btnDeleteAlbum = new QPushButton(bar);
    m_btnDeleteAlbum->setObjectName(QStringLiteral("btn_deleteAlbum"));
    m_btnDeleteAlbum->setFixedSize(82, 36);
    m_btnDeleteAlbum->setStyleSheet(QStringLiteral("background-image:url(:/images/album/btn.png);\nborder: no border;"));
    m_btnNewAlbum = new QPushButton(bar);
    m_btnNewAlbum->setObjectName(QStringLiteral("btn_newAlbum"));
    m_btnNewAlbum->setFixedSize(86, 36);
    m_btnNewAlbum->setStyleSheet(QStringLiteral("background-image:url(:/images/album/new.png);\nborder: no border;"));
    // The two stretches share the spare width, so the title is centred in what the dealer box and
    // buttons leave free, not in the window. Hidden buttons take no room, and the title then moves
    // right.
    horizontalLayout2->addStretch();
    horizontalLayout2->addWidget(m_lblTitle);
    horizontalLayout2->addStretch();
    horizontalLayout2->addWidget(m_comboBox);
    horizontalLayout2->addWidget(m_btnDeleteAlbum);
    horizontalLayout2->addWidget(m_btnNewAlbum);

    horizontalLayout->addWidget(label);
    horizontalLayout->addWidget(m_lineEditSearchBox);
    horizontalLayout->addWidget(bar, 1);
    verticalLayout->addWidget(m_frame);

    auto *frame2 = new QFrame(this);
    frame2->setObjectName(QStringLiteral("frame_2"));
    frame2->setFrameShape(QFrame::NoFrame);
    auto *grid = new QGridLayout(frame2);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_view = new AlbumCoverView(frame2);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setStyleSheet(QStringLiteral("QListView{background-image:url(:/images/album/bg.jpg)}"));
    grid->addWidget(m_view, 0, 0);
    verticalLayout->addWidget(frame2, 1);
}

// Fills the dealer box and, despite its name, loads no covers: filling the box in code does not
// emit activated. Each entry shows a name and carries the uid as its data.
void AlbumCoverWidget::loadCovers()
{
    VSetting settings;
    if (!settings.isFactory()) {
        m_comboBox->hide();
        return;
    }
    // dropped first, so a second call does not double them
    disconnect(m_comboBox, QOverload<int>::of(&QComboBox::activated), nullptr, nullptr);
    m_comboBox->clear();
    const QString ownUid = settings.value(QStringLiteral("uid")).toString();
    // Added first, so that it becomes the current entry of the box just cleared; an earlier choice
    // of dealer is lost on each call.
    m_comboBox->addItem(tr("厂家画册"), ownUid);
    // offline the dealers' albums are not kept here and the service is not
    // asked: only the factory's own show
    const QString reply = !settings.hasNetwork()
            ? QString()
            : Fendal::VNetwork::getInstance(QStringLiteral("album"))
                      ->runCmd(Fendal::VCommand(QStringLiteral("album_client")));
    // An empty or unreadable reply gives a document that is no array, and the box keeps its one
    // entry.
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (document.isArray()) {
        for (const QVariant &element : document.toVariant().toList()) {
            const QVariantMap dealer = element.toMap();
            const QString uid = dealer.value(QStringLiteral("uid")).toString();
            // The factory may be in the reply itself and already stands first: with own uid 7, a
            // reply listing 7 and 9 adds just 9.
            if (uid != ownUid)
                m_comboBox->addItem(dealer.value(QStringLiteral("uname")).toString(), uid);
        }
    }
    // Slots run in the order they were connected: the grid loads the chosen dealer's albums, then
    // the search text is applied to them. The disconnect above names no receiver, so it also drops
    // what others connected to this signal through dealerBox().
    connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), m_view, &AlbumCoverView::loadDataWithClient);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this, &AlbumCoverWidget::searchString);
    // This connection is not dropped above; the unique flag keeps a second call from doubling it,
    // which works because the slot is a member function and no lambda.
    connect(m_lineEditSearchBox, &QLineEdit::textChanged, this, &AlbumCoverWidget::searchString,
            Qt::UniqueConnection);
}

// Reads the text from the box instead of taking it as an argument, so that a new dealer and a
// typed letter can share this slot.
void AlbumCoverWidget::searchString()
{
    m_view->updateFilterString(m_lineEditSearchBox->text());
}

// Shows a notice for as long as loadData() runs. The search text is not passed on.
void AlbumCoverWidget::reload()
{
    auto *wait = new WaitDlg(this);
    wait->setText(tr("正在加载..."));
    // Half of 300 by 40 is taken off the middle: a page of 1050 by 504 gives 375, 232.
    wait->move(width() / 2 - 150, height() / 2 - 20);
    wait->show();
    m_view->loadData(QString());
    wait->close();
    wait->deleteLater();
}

// Reloads nothing: it switches to read-only. The grid is told in either case, while a granted
// editor gets the page's flag back, so that showAlbum() leaves the viewer editable.
void AlbumCoverWidget::reloadView()
{
    m_readOnly = true;
    m_view->setReadOnly();
    if (AlbumCoverView::editionGrant())
        m_readOnly = false;
}

void AlbumCoverWidget::showAlbum(QString id)
{
    // one viewer serves every album; the grid is the only sender of this slot
    if (!m_albumDlg) {
        // The viewer goes to the page's grandparent if there is one. Otherwise the page adopts it,
        // and Qt::Window keeps it a window of its own instead of a part of the page.
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_albumDlg = new AlbumDlg(owner);
        if (!owner)
            m_albumDlg->setParent(this, Qt::Window);
        m_albumDlg->setCoverView(m_view);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_albumDlg->setGeometry(screen->availableGeometry());
        // Connected where the viewer is made, so that opening further albums does not add the same
        // connections again.
        connect(m_view, &AlbumCoverView::saveCover, m_albumDlg, &AlbumDlg::showSaveCoverTip);
        connect(m_albumDlg, &AlbumDlg::productWanted, this, &AlbumCoverWidget::productWanted);
    }
    // Asked on each opening, since reloadView() may have been called after the viewer was made.
    if (m_readOnly)
        m_albumDlg->setReadOnlyMode();
    m_albumDlg->show();
    // The viewer may still be open behind other windows from the album before.
    m_albumDlg->raise();
    m_albumDlg->loadData(id);
}

void AlbumCoverWidget::doNew()
{
    m_view->addAlbum();
}

void AlbumCoverWidget::doDeleteOK()
{
    m_view->deleteClicked();
}
