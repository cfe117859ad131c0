/*
 * Lists the dealers of the chosen brand and lets the user add, edit, switch and delete them. A
 * load asks PublicFunc for the grades and the dealers, waits for both answers, and fillTable
 * builds the rows from the shared dealer list. Each row keeps its dealer's record on the hidden id
 * cell, which the forms read. The status and price switches send to the server first, then change
 * the shared list through writeBack, then the row. Rows are found again by dealer id after a wait,
 * because searching, sorting or refilling can move them.
 */
#include "clientmanagewidget.h"

#include "accountstatus.h"
#include "albumgrant.h"
#include "albumselect.h"
#include "button.h"
#include "clientadd.h"
#include "clientitem.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "libselect.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "sendguard.h"
#include "tipcell.h"
#include "titlebar.h"
#include "vxclient.h"
#include "waitcursor.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Milliseconds to wait for the shared dealer list, 30 seconds by default. Being static, it holds
// for every instance, and waitForClients reads it on each tick, so a new limit also affects a wait
// already running.
int ClientManageWidget::s_waitLimit = 30000;

namespace {

// These two captions double as filter values: fillTable and clientAdded compare the chosen
// button's text with their translations. The macro only marks them for translation, so each use
// has to go through tr.
const char *const kAllBrands = QT_TRANSLATE_NOOP("ClientManageWidget", "所有品牌");
const char *const kUnassigned = QT_TRANSLATE_NOOP("ClientManageWidget", "未分配品牌");
// the dealer an album chooser works for, kept on the chooser
const char *const kChooserClient = "_vomix_client";

// The flags leave out ItemIsEditable, so a double click does not open an editor over the cell; the
// changes go through doClicked instead. Returns the same item, so the call can be nested.
QTableWidgetItem *centred(QTableWidgetItem *item)
{
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// An invalid colour, the default, leaves the text in the table's own colour.
QTableWidgetItem *cell(const QString &text, const QColor &colour = QColor())
{
    auto *item = centred(new TipCell(text));
    if (colour.isValid())
        item->setForeground(colour);
    return item;
}

// a dark green and a dark grey: the named green and grey of the palette
// hardly show on a white row
QColor statusColour(bool started)
{
    return started ? QColor(0, 128, 0) : QColor(102, 102, 102);
}

// Hands back the server's answer as text before the caller goes on. The commands that change a
// dealer take "yes" as success and show other text as the error.
QString runDealerCmd(const QString &endpoint, const QString &command)
{
    return Fendal::VNetwork::getInstance(endpoint)->runCmd(command, false);
}

// An empty title keeps the one the dialog starts with. The result of exec is dropped, so it makes
// no difference to the caller which button closes the message.
void warn(const QString &title, const QString &text, bool onlyYes)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    if (!title.isEmpty())
        dialog.setTitle(title);
    if (onlyYes)
        dialog.hideCancelButton();
    dialog.setText(text);
    dialog.exec();
}

} // namespace

ClientManageWidget::ClientManageWidget(QWidget *parent)
    : QMainWindow(parent)
{
    resize(1177, 736);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("font: 75 12pt \"微软雅黑\";"));
    // The size set above only matters when there is no primary screen; otherwise the window takes
    // the whole available area, and the column widths computed further down start from that width.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *column = new QVBoxLayout(central);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_title = new TitleBar(central);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);

    auto *titleWidget = new QWidget(central);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setAttribute(Qt::WA_StyledBackground);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    m_label4 = new QLabel(tr("<font color=white>管理经销商</font>"), titleWidget);
    m_label4->setObjectName(QStringLiteral("label_4"));
    m_lblClient = new QLabel(titleWidget);
    m_lblClient->setObjectName(QStringLiteral("lblClient"));
    m_lblClient->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background-color:transparent"));
    // the quota line owns the middle of the row, so a longer count fits at
    // once and never waits for the row to be laid out again
    m_lblClient->setAlignment(Qt::AlignCenter);
    m_lblClient->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_btnBack->setStyleSheet(QStringLiteral("background-color:transparent"));
    m_label4->setStyleSheet(QStringLiteral("background-color:transparent"));
    titleRow->addWidget(m_btnBack);
    titleRow->addWidget(m_label4);
    titleRow->addWidget(m_lblClient, 1);
    column->addWidget(titleWidget);

    auto *sides = new QHBoxLayout;
    sides->setSpacing(0);
    auto *left = new QWidget(central);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(180);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    auto *band = new QWidget(left);
    band->setObjectName(QStringLiteral("widget_2"));
    band->setFixedHeight(40);
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("background-color: rgb(227, 227, 227);"));
    auto *bandRow = new QHBoxLayout(band);
    auto *brandLabel = new QLabel(tr("品牌名"), band);
    brandLabel->setObjectName(QStringLiteral("label"));
    brandLabel->setAlignment(Qt::AlignCenter);
    brandLabel->setStyleSheet(QStringLiteral("font: 75 18pt \"微软雅黑\";"));
    m_btnAddBrand = new Button(band);
    m_btnAddBrand->setObjectName(QStringLiteral("btnAddBrand"));
    m_btnAddBrand->setText(tr("+添加"));
    m_btnAddBrand->setTextColor(QStringLiteral("blue"));
    m_btnAddBrand->setHoverUnderline();
    m_btnAddBrand->setFixedSize(80, 30);
    bandRow->setContentsMargins(4, 0, 4, 0);
    bandRow->addWidget(brandLabel);
    bandRow->addWidget(m_btnAddBrand);
    leftColumn->addWidget(band);
    // the caption's large font decides the column's width where it needs more
    brandLabel->ensurePolished();
    // With a band that needs 210 pixels the column becomes 210 wide, while one that needs 150
    // leaves it at 180, the fixed width of the brand buttons.
    left->setFixedWidth(qMax(180, bandRow->minimumSize().width()));
    auto *brandScroll = new QScrollArea(left);
    brandScroll->setFrameShape(QFrame::NoFrame);
    brandScroll->setWidgetResizable(true);
    m_brandHolder = new QWidget(brandScroll);
    auto *brandColumn = new QVBoxLayout(m_brandHolder);
    brandColumn->setObjectName(QStringLiteral("layout"));
    brandColumn->setContentsMargins(0, 0, 0, 0);
    brandColumn->setSpacing(0);
    // This stretch stays the last item of the column and pushes the buttons to the top.
    // fillBrandButtons counts its insert positions from 0, so they land above it.
    brandColumn->addStretch();
    brandScroll->setWidget(m_brandHolder);
    leftColumn->addWidget(brandScroll, 1);
    sides->addWidget(left);

    auto *right = new QWidget(central);
    right->setObjectName(QStringLiteral("widget_4"));
    right->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *rightColumn = new QVBoxLayout(right);
    auto *searchRow = new QHBoxLayout;
    m_letSearch = new SearchBox(right);
    m_letSearch->setObjectName(QStringLiteral("letSearch"));
    m_letSearch->setPlaceholderText(tr("输入搜索内容"));
    m_btnAdd = new Button(right);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setText(tr("+添加"));
    m_btnAdd->setTextColor(QStringLiteral("blue"));
    m_btnAdd->setHoverUnderline();
    m_btnAdd->setFixedSize(80, 30);
    searchRow->addWidget(m_letSearch);
    searchRow->addStretch();
    searchRow->addWidget(m_btnAdd);
    rightColumn->addLayout(searchRow);
    m_table = new QTableWidget(0, ColumnCount, right);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->verticalHeader()->setVisible(false);
    // Captions are matched to columns by position only, so a column that is added or moved needs
    // its caption moved here as well.
    m_table->setHorizontalHeaderLabels({QString(), tr("客户"), tr("账号"), tr("城市"), tr("图库"), tr("画册"),
                                        tr("等级"), tr("状态"), tr("可修改价格"), tr("登陆次数"), tr("登陆状态"),
                                        tr("操作"), tr("操作")});
    rightColumn->addWidget(m_table, 1);
    sides->addWidget(right, 1);
    column->addLayout(sides, 1);
    setCentralWidget(central);

    // Hidden columns still hold their cells. The id column in particular carries the dealer's id
    // and record, and clientIdAt, updateClient and editClient read them from there.
    m_table->setColumnHidden(ColOnline, true);
    m_table->setColumnHidden(ColGrade, true);
    m_table->setColumnHidden(ColId, true);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_table, &QTableWidget::cellClicked, this, &ClientManageWidget::doClicked);
    connect(m_btnAdd, &Button::clicked, this, &ClientManageWidget::doAddClient);
    connect(m_btnAddBrand, &Button::clicked, this, &ClientManageWidget::doAddBrand);
    // 品牌管理 (opened from 添加) changes the brands: the list follows at
    // once, the chosen brand under its new name, and the table is filled
    // again from the shared dealer list, which a rename has moved too
    AccountStatus *account = AccountStatus::instance();
    // The caption is changed in place so that the brandsChanged handler below, which looks for the
    // chosen brand by its text, finds it under the new name. That needs the rename to be reported
    // before the change of the list.
    connect(account, &AccountStatus::brandRenamed, this, [this](const QString &from, const QString &to) {
        if (m_currentBrand && m_currentBrand != m_unassignedButton && m_currentBrand->text() == from)
            m_currentBrand->setText(to);
    });
    connect(account, &AccountStatus::brandsChanged, this, [this] {
        // Both values are taken before fillBrandButtons runs, because it deletes the brand
        // buttons, the chosen one among them.
        const QString chosen = m_currentBrand ? m_currentBrand->text() : QString();
        const bool unassigned = m_currentBrand && m_currentBrand == m_unassignedButton;
        fillBrandButtons();
        if (unassigned) {
            selectBrandButton(m_unassignedButton);
        } else {
            // If no button carries the old choice any more, the loop selects nothing and 所有品牌
            // stays chosen, as fillBrandButtons left it.
            for (Button *button : qAsConst(m_brandButtons)) {
                if (button->text() == chosen) {
                    selectBrandButton(button);
                    break;
                }
            }
        }
        loadClientGrade();
    });
    connect(m_letSearch, &SearchBox::sSearchText, this, &ClientManageWidget::doSearch);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, &ClientManageWidget::doSort);

    // A first even share for the columns: a width of 1920 gives 1710 / 12 = 142 pixels each. The
    // loops below and fitWordColumns then replace it where the content asks for something else.
    const int other = (width() - 210) / 12;
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, other);
    for (int c : {ColName, ColPhone, ColLibs, ColAlbums})
        m_table->setColumnWidth(c, MinListColumnWidth);
    for (int c : {ColEditPrice, ColLogins})
        m_table->setColumnWidth(c, 90);
    // Kept as the lower bound for fitNameColumn, so it has to be read before that method first
    // widens the column.
    m_nameColumnWidth = m_table->columnWidth(ColName);
    fitWordColumns();
    // The viewport is watched and not the table, since its width is what the columns share.
    m_table->viewport()->installEventFilter(this);

    // These three are built and wired but not shown, which leaves the quota line alone in its row.
    m_btnBack->hide();
    m_label4->hide();
    m_title->hide();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setObjectName(QStringLiteral("clientListWait"));
    // The timer is only prepared here; loadClientGradeDone starts it when both answers are in but
    // the dealer list is not yet complete.
    m_waitTimer->setInterval(100);
    connect(m_waitTimer, &QTimer::timeout, this, &ClientManageWidget::waitForClients);

    customization();
}

ClientManageWidget::~ClientManageWidget() = default;

bool ClientManageWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The word columns are fitted first, because the name column gets what they leave over. The
    // event is then passed on, so the table still handles its own resize.
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize) {
        fitWordColumns();
        fitNameColumn();
    }
    return QMainWindow::eventFilter(watched, event);
}

void ClientManageWidget::fitWordColumns()
{
    // the page's style sheet decides the font
    m_table->ensurePolished();
    QHeaderView *header = m_table->horizontalHeader();
    header->ensurePolished();
    const QFontMetrics metrics(m_table->font());
    // the cell's own margins, and room to spare
    const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 12;
    // Both words of a switch are measured whichever is on show, so clicking 启用中 to 停用中 never needs
    // a wider column.
    const QList<QPair<int, QStringList>> columns = {
        {ColStatus, {tr("启用中"), tr("停用中")}},
        {ColEditPrice, {tr("是"), tr("否")}},
        {ColModify, {tr("修改")}},
        {ColDelete, {tr("删除")}},
    };
    for (const auto &column : columns) {
        const QTableWidgetItem *caption = m_table->horizontalHeaderItem(column.first);
        int width = qMax(header->sectionSizeHint(column.first),
                         header->fontMetrics().horizontalAdvance(caption ? caption->text() : QString()) + margins);
        for (const QString &word : column.second)
            width = qMax(width, metrics.horizontalAdvance(word) + margins);
        m_table->setColumnWidth(column.first, width);
    }
    // a dealer's libraries and albums are lists of names: their columns are
    // as wide as the longest list, up to a third of the table, past which
    // a cell is cut with its whole text as tooltip; the name column takes
    // what is left
    const int bound = qMax(MinListColumnWidth, m_table->viewport()->width() / 3);
    for (int c : {ColLibs, ColAlbums}) {
        int width = MinListColumnWidth;
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (const QTableWidgetItem *item = m_table->item(row, c))
                width = qMax(width, metrics.horizontalAdvance(item->text()) + margins);
        m_table->setColumnWidth(c, qMin(width, bound));
    }
}

// Gives the name column the rest of the viewport. With 1400 pixels and 1100 taken by the other
// visible columns it gets 300; when the others already need more than the viewport, it keeps its
// first width and the table scrolls sideways. Call it after fitWordColumns, whose widths it adds
// up.
void ClientManageWidget::fitNameColumn()
{
    int others = 0;
    for (int c = 0; c < ColumnCount; ++c)
        if (c != ColName && !m_table->isColumnHidden(c))
            others += m_table->columnWidth(c);
    m_table->setColumnWidth(ColName, qMax(m_nameColumnWidth, m_table->viewport()->width() - others));
}

void ClientManageWidget::setClientListWaitLimit(int msecs)
{
    s_waitLimit = msecs;
}

int ClientManageWidget::clientListWaitLimit()
{
    return s_waitLimit;
}

AlbumSelect *ClientManageWidget::albumSelect() const
{
    return m_albumSelect;
}

QString ClientManageWidget::quotaText() const
{
    return m_lblClient->text();
}

// Read from the settings at each call, so a changed brand list is seen without keeping a copy. The
// setting is one text with commas between the names: "A,B" gives A and B.
QStringList ClientManageWidget::factoryBrands() const
{
    return Fendal::VSetting().value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
}

Button *ClientManageWidget::makeBrandButton(const QString &caption)
{
    auto *button = new Button(m_brandHolder);
    button->setText(caption);
    button->setFixedSize(180, 40);
    connect(button, &Button::clicked, this, &ClientManageWidget::doBrandBtnClicked);
    return button;
}

// The buttons come first, because fillTable takes its filter from the chosen one.
void ClientManageWidget::initBrandButtons()
{
    fillBrandButtons();
    loadClientGrade();
}

// Rebuilds the column from the settings and leaves 所有品牌 chosen; it does not reload the table,
// which is up to the caller. The brand buttons are deleted on the spot, so this must not run from
// a click of one of them.
void ClientManageWidget::fillBrandButtons()
{
    auto *layout = static_cast<QVBoxLayout *>(m_brandHolder->layout());
    const QStringList brands = factoryBrands();
    for (Button *button : qAsConst(m_brandButtons)) {
        layout->removeWidget(button);
        delete button;
    }
    m_brandButtons.clear();
    // The button for dealers without a brand is kept from one rebuild to the next. It only leaves
    // the layout here and goes back in below the new buttons.
    if (m_unassignedButton)
        layout->removeWidget(m_unassignedButton);

    // the buttons go above the closing stretch
    int at = 0;
    Button *all = makeBrandButton(tr(kAllBrands));
    layout->insertWidget(at++, all);
    m_brandButtons.append(all);
    for (const QString &brand : brands) {
        Button *button = makeBrandButton(brand);
        layout->insertWidget(at++, button);
        m_brandButtons.append(button);
    }
    if (!m_unassignedButton)
        m_unassignedButton = makeBrandButton(tr(kUnassigned));
    layout->insertWidget(at, m_unassignedButton);

    if (m_currentBrand && m_currentBrand != all) {
        m_currentBrand->setImages(QString(), QString(), QString());
        m_currentBrand->setTextColor(QStringLiteral("black"));
    }
    m_currentBrand = all;
    all->setImages(QStringLiteral(":images/button_exit.png"), QStringLiteral(":images/button_exit.png"),
                   QStringLiteral(":images/button_exit.png"));
}

void ClientManageWidget::selectBrandButton(Button *button)
{
    // The old choice loses its face before the new one gets it. In this order a click on the
    // button already chosen leaves it marked.
    if (m_currentBrand) {
        m_currentBrand->setImages(QString(), QString(), QString());
        m_currentBrand->setTextColor(QStringLiteral("black"));
    }
    // the face is a light grey: a white caption on it could not be read
    button->setTextColor(QStringLiteral("black"));
    button->setImages(QStringLiteral(":images/button_exit.png"), QStringLiteral(":images/button_exit.png"),
                      QStringLiteral(":images/button_exit.png"));
    m_currentBrand = button;
}

void ClientManageWidget::doBrandBtnClicked()
{
    // Called other than by a button's signal, there is no sender: the choice stays as it is and
    // the list is only loaded again.
    if (auto *button = qobject_cast<Button *>(sender()))
        selectBrandButton(button);
    loadClientGrade();
}

// Prepares for one load: resets the count of answers, ends a wait left from an earlier load, and
// listens for both answers. The unique connections matter when a second load starts before the
// first is done, since a doubled link would count one answer twice.
void ClientManageWidget::connectLists()
{
    m_replyCount = 0;
    m_waitTimer->stop();
    PublicFunc *lists = PublicFunc::getInstance();
    connect(lists, &PublicFunc::sLoadGradesOk, this, &ClientManageWidget::loadClientGradeDone, Qt::UniqueConnection);
    connect(lists, &PublicFunc::sLoadClientInfoOk, this, &ClientManageWidget::loadClientGradeDone,
            Qt::UniqueConnection);
}

void ClientManageWidget::loadClientGrade()
{
    // Connected before anything is requested, so an answer that comes at once is still counted.
    connectLists();
    // the search flag belongs to a search's own load: this one is unfiltered
    m_searching = false;
    // The wish for a fresh list set by loadData is used up by one load; later brand clicks pass
    // false again.
    const bool reload = m_reload;
    m_reload = false;
    PublicFunc::getInstance()->loadAllGrade(false);
    PublicFunc::getInstance()->loadClientInfo(reload);
}

void ClientManageWidget::loadClientGradeDone()
{
    // The first answer, whichever it is, raises the count to 1 and returns; the second makes it 2
    // and goes on. The rows need both, as addRow looks up the grade name of its dealer.
    if (++m_replyCount < 2)
        return;
    PublicFunc *lists = PublicFunc::getInstance();
    // Without this, later loads of the shared lists by others would also be counted here and
    // refill the table.
    disconnect(lists, &PublicFunc::sLoadGradesOk, this, &ClientManageWidget::loadClientGradeDone);
    disconnect(lists, &PublicFunc::sLoadClientInfoOk, this, &ClientManageWidget::loadClientGradeDone);
    if (PublicFunc::isAllClientLoaded()) {
        m_replyCount = 0;
        fillTable(PublicFunc::allClients());
        return;
    }
    // the shared dealer list is still on its way: look again every 100 ms,
    // but not for ever
    m_waitClock.start();
    m_waitTimer->start();
}

void ClientManageWidget::waitForClients()
{
    if (PublicFunc::isAllClientLoaded()) {
        m_waitTimer->stop();
        m_replyCount = 0;
        fillTable(PublicFunc::allClients());
        return;
    }
    // Measured by the clock and not by counting ticks, so late ticks do not stretch the limit.
    if (m_waitClock.elapsed() < s_waitLimit)
        return;
    // The timer stops before the warning opens, because the dialog runs its own event loop, in
    // which further ticks would open more warnings. The signal goes out first for the same reason:
    // listeners need not wait until the user closes the message.
    m_waitTimer->stop();
    m_searching = false;
    emit sClientListTimedOut();
    warn(tr("提示"), tr("经销商列表加载超时，请稍后再试！"), true);
}

// Rebuilds the table from the shared list, either with the matches of a search or with the whole
// of the chosen brand. Only the second way renews the counts and the quota; a search leaves the
// title line as it was.
void ClientManageWidget::fillTable(const QVariantMap &allClients)
{
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);

    const QVariantList clients = allClients.value(QStringLiteral("clients")).toList();
    const QString filter = m_currentBrand ? m_currentBrand->text() : tr(kAllBrands);
    const QStringList brands = factoryBrands();
    const bool all = filter == tr(kAllBrands);
    const bool unassigned = filter == tr(kUnassigned);
    // Decides whether a dealer belongs to the chosen button. For 未分配品牌 this means that its brand
    // is not among the factory's brands, so a dealer whose brand has been removed appears there
    // too.
    auto passes = [&](const QVariantMap &client) {
        const QString brand = client.value(QStringLiteral("brand")).toString();
        return all || (unassigned && !brands.contains(brand)) || brand == filter;
    };

    // Painting is off while rows are added one by one. Both ways out of the method have to turn it
    // on again.
    m_table->setUpdatesEnabled(false);
    if (m_searching) {
        // The flag holds for one fill only, so the next plain load is unfiltered.
        m_searching = false;
        const QString text = m_letSearch->text();
        for (const QVariant &entry : clients) {
            const QVariantMap client = entry.toMap();
            if (!passes(client))
                continue;
            const QString city = client.value(QStringLiteral("city")).toString();
            // The status is searched by the word the user sees, not by the stored 1 or 0.
            const QString status = client.value(QStringLiteral("is_start")).toString() == QLatin1String("1")
                                           ? tr("启用中")
                                           : tr("停用中");
            const QStringList fields = {client.value(QStringLiteral("name")).toString(),
                                        client.value(QStringLiteral("phone")).toString(),
                                        provinceOf(city),
                                        city,
                                        client.value(QStringLiteral("city_remark")).toString(),
                                        client.value(QStringLiteral("libs")).toString(),
                                        client.value(QStringLiteral("albums")).toString(),
                                        client.value(QStringLiteral("login_times")).toString(),
                                        client.value(QStringLiteral("edit_product_price")).toString(),
                                        status};
            // The match is case sensitive and looks anywhere in the field, and an empty search
            // text matches every dealer. The break adds a dealer once even when several fields
            // match. The province comes from the city list, so it only helps after parseCities has
            // run.
            for (const QString &field : fields) {
                if (field.contains(text)) {
                    addRow(client);
                    break;
                }
            }
        }
        m_table->setUpdatesEnabled(true);
        return;
    }

    // Two counts are kept: of 12 dealers with 3 under the chosen brand, total becomes 12 and
    // brandCount 3. The quota is compared with the 12.
    int total = 0;
    int brandCount = 0;
    for (const QVariant &entry : clients) {
        const QVariantMap client = entry.toMap();
        ++total;
        // every dealer listed under the chosen brand counts, 所有品牌 too
        if (passes(client)) {
            addRow(client);
            ++brandCount;
        }
    }
    m_table->setUpdatesEnabled(true);
    fitWordColumns();
    fitNameColumn();
    m_clientCount = total;
    m_brandCount = brandCount;
    // The text is kept for the title line and the number for the check in doAddClient. A text that
    // is no number converts to 0, which makes that check refuse new dealers.
    m_quotaText = allClients.value(QStringLiteral("client_count")).toString();
    m_clientQuota = m_quotaText.toInt();
    showCounts();
}

// Writes the line from the members alone, so adding or deleting a dealer can refresh it without
// another load.
void ClientManageWidget::showCounts()
{
    m_lblClient->setText(tr("您最多可以分配") + m_quotaText + tr("个经销商账号，已分配") + QString::number(m_clientCount)
                         + tr("个，当前品牌") + QString::number(m_brandCount) + tr("个"));
}

// A dealer the form has just added counts at once, so the quota check
// before the next add sees it; its row shows under a brand that lists it.
void ClientManageWidget::clientAdded(const QVariantMap &client)
{
    const QString id = client.value(QStringLiteral("id")).toString();
    // A dealer without an id, or one already in the table, is neither counted nor added again.
    if (id.isEmpty() || rowOfClient(id) >= 0)
        return;
    ++m_clientCount;
    const QString brand = client.value(QStringLiteral("brand")).toString();
    const QString filter = m_currentBrand ? m_currentBrand->text() : tr(kAllBrands);
    const bool shown = filter == tr(kAllBrands) || (filter == tr(kUnassigned) && !factoryBrands().contains(brand))
                       || brand == filter;
    // The total has gone up already. A dealer of another brand stops here: it gets no row and does
    // not touch the count of the brand on show.
    if (shown) {
        addRow(client);
        ++m_brandCount;
        // what the service stored for it (its price right among them) comes
        // with the dealer list the form reloads
        m_addedIds.insert(id);
        connect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, this, &ClientManageWidget::takeStoredDealers,
                Qt::UniqueConnection);
    }
    showCounts();
}

void ClientManageWidget::takeStoredDealers()
{
    // The link stays in place after the first use, so this also runs for later loads; with no id
    // left to complete it returns at once.
    if (m_addedIds.isEmpty() || !PublicFunc::isAllClientLoaded())
        return;
    const QVariantList stored = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &entry : stored) {
        const QVariantMap client = entry.toMap();
        const QString id = client.value(QStringLiteral("id")).toString();
        if (!m_addedIds.contains(id))
            continue;
        // Taken off the list before the row is looked up, so a dealer that has left the table in
        // the meantime is not tried again at each load.
        m_addedIds.remove(id);
        const int row = rowOfClient(id);
        if (row < 0)
            continue;
        const bool editPrice = client.value(QStringLiteral("edit_product_price")).toBool();
        // The price right is overwritten by the stored value, while the loop below only adds keys
        // the record lacks. What the form entered therefore stays.
        m_table->item(row, ColEditPrice)->setText(editPrice ? tr("是") : tr("否"));
        rewriteRecord(row, QStringLiteral("edit_product_price"), editPrice);
        // and what the form could not know (its account among it)
        QTableWidgetItem *idItem = m_table->item(row, ColId);
        QVariantMap record = idItem->data(Qt::UserRole).toMap();
        for (auto it = client.cbegin(); it != client.cend(); ++it) {
            if (!record.contains(it.key()))
                record.insert(it.key(), it.value());
        }
        idItem->setData(Qt::UserRole, record);
    }
}

QString ClientManageWidget::albumCellText(const QString &albums) const
{
    // An empty list and the marker NULL_SYMBOL both give an empty cell.
    if (albums.isEmpty() || albums == QLatin1String("NULL_SYMBOL"))
        return QString();
    // given by id (older lists by name); albums gone are left out
    return AlbumGrant::names(albums, PublicFunc::albumCovers()).join(QLatin1Char(','));
}

QString ClientManageWidget::provinceOf(const QString &city) const
{
    // A city not in the list, or asked for before the list has arrived, gives an empty name.
    return m_provinceOfCity.value(city);
}

// Appends a row and fills each column, the hidden ones too. Other methods use these cells without
// a null check, setStatusCell and updateClient among them, so a column must not be left without
// its item.
void ClientManageWidget::addRow(const QVariantMap &client)
{
    QVariantMap record = client;
    const QString id = record.value(QStringLiteral("id")).toString();
    PublicFunc *lists = PublicFunc::getInstance();
    // The grade name and the door picture are looked up by dealer id and put into the row's own
    // copy of the record, so the form finds them there.
    record.insert(QStringLiteral("grade"), lists->clientGradeName(id));
    record.insert(QStringLiteral("door_url"), lists->clientDoorUrl(id));

    const QString name = record.value(QStringLiteral("name")).toString();
    const QString cityRemark = record.value(QStringLiteral("city_remark")).toString();
    const bool started = record.value(QStringLiteral("is_start")).toString() == QLatin1String("1");
    const bool online = record.value(QStringLiteral("is_online")).toString() == QLatin1String("1");

    const int row = m_table->rowCount();
    // The row has to exist first, because setItem does not accept a cell outside the table.
    m_table->setRowCount(row + 1);
    QTableWidgetItem *idItem = cell(id);
    idItem->setData(Qt::UserRole, record);
    m_table->setItem(row, ColId, idItem);
    auto *nameItem = new ClientItem(name, 0);
    centred(nameItem);
    // doSort orders the names by this key, so it must be renewed whenever the name changes, as
    // updateClient does.
    nameItem->setData(ClientItem::SortKeyRole, PublicFunc::toPinyin(name));
    m_table->setItem(row, ColName, nameItem);
    m_table->setItem(row, ColPhone, cell(record.value(QStringLiteral("phone")).toString()));
    // The remark, where there is one, is shown in place of the city; the record keeps both.
    m_table->setItem(row, ColCity,
                     cell(cityRemark.isEmpty() ? record.value(QStringLiteral("city")).toString() : cityRemark));
    QTableWidgetItem *libs = cell(record.value(QStringLiteral("libs")).toString());
    // The rights travel with the libraries' cell as a second list split by commas, one entry for
    // each library in the same order. editLibs and editRight work on it.
    libs->setData(RightsRole, record.value(QStringLiteral("lib_right")).toString());
    m_table->setItem(row, ColLibs, libs);
    m_table->setItem(row, ColAlbums, cell(albumCellText(record.value(QStringLiteral("albums")).toString())));
    m_table->setItem(row, ColGrade, cell(record.value(QStringLiteral("grade")).toString()));
    m_table->setItem(row, ColStatus, cell(started ? tr("启用中") : tr("停用中"), statusColour(started)));
    // Read as a boolean, so the text "0" and the value false both show 否. The record can hold
    // either kind, depending on who wrote it last.
    m_table->setItem(row, ColEditPrice,
                     cell(record.value(QStringLiteral("edit_product_price")).toBool() ? tr("是") : tr("否"), Qt::blue));
    m_table->setItem(row, ColLogins, cell(record.value(QStringLiteral("login_times")).toString()));
    auto *onlineItem = new QTableWidgetItem(online ? tr("在线") : tr("离线"));
    onlineItem->setTextAlignment(Qt::AlignCenter);
    if (online) {
        onlineItem->setForeground(Qt::white);
        onlineItem->setBackground(statusColour(true));
    } else {
        onlineItem->setForeground(statusColour(false));
    }
    m_table->setItem(row, ColOnline, onlineItem);
    m_table->setItem(row, ColModify, cell(tr("修改"), Qt::blue));
    m_table->setItem(row, ColDelete, cell(tr("删除"), Qt::blue));
}

void ClientManageWidget::doSearch()
{
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    // Set before the load, as fillTable reads it when the answers are in. The requests are
    // repeated here instead of calling loadClientGrade, which would clear the flag.
    m_searching = true;
    connectLists();
    const bool reload = m_reload;
    m_reload = false;
    PublicFunc::getInstance()->loadAllGrade(false);
    PublicFunc::getInstance()->loadClientInfo(reload);
}

// Sorts once per click and leaves no lasting order: rows added later go to the end. On the same
// header the clicks give ascending, descending, ascending; another header starts with ascending
// again.
void ClientManageWidget::doSort(int column)
{
    static const QList<int> sortable = {ColName, ColPhone, ColCity, ColLibs, ColAlbums, ColLogins};
    if (!sortable.contains(column))
        return;
    // first click ascending, every further click on the same header reverses
    Qt::SortOrder order = Qt::AscendingOrder;
    if (m_sortColumn == column && m_sortOrder == Qt::AscendingOrder)
        order = Qt::DescendingOrder;
    m_sortColumn = column;
    m_sortOrder = order;
    m_table->sortItems(column, order);
}

// The answer is handled when it arrives, and the page can be used before that; only the search by
// province has to wait for it.
void ClientManageWidget::loadCity()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(QStringLiteral("&cmd=load_all_city"), false, false);
    Fendal::VReply::onFinished(reply, this, &ClientManageWidget::loadCityDone);
}

void ClientManageWidget::loadCityDone(QNetworkReply *reply)
{
    parseCities(QString::fromUtf8(reply->readAll()));
}

void ClientManageWidget::parseCities(const QString &text)
{
    bool ok = false;
    const QVariantMap map = parse(text, ok).toMap();
    // Text that cannot be parsed leaves the cities already known untouched.
    if (!ok)
        return;
    // The cities are keyed by province id, the provinces pair that id with a name. A province P
    // with id 5 and the cities X and Y under "5" gives the pairs P-X and P-Y, which are then
    // turned round so that X and Y both lead to P.
    const QVariantMap cities = map.value(QStringLiteral("citys")).toMap();
    for (const QVariant &entry : map.value(QStringLiteral("provinces")).toList()) {
        const QVariantMap province = entry.toMap();
        const QString name = province.value(QStringLiteral("name")).toString();
        for (const QVariant &city : cities.value(province.value(QStringLiteral("id")).toString()).toList())
            m_cities.insert(name, city.toString());
    }
    // the first province in name order wins for a city listed twice
    m_provinceOfCity.clear();
    for (auto it = m_cities.cbegin(); it != m_cities.cend(); ++it) {
        if (!m_provinceOfCity.contains(it.value()))
            m_provinceOfCity.insert(it.value(), it.key());
    }
}

void ClientManageWidget::loadData()
{
    // Picked up and cleared by the load started on the next line, which passes it on to
    // loadClientInfo.
    m_reload = true;
    loadClientGrade();
}

void ClientManageWidget::doAddBrand()
{
    emit sShowSystemUi();
}

void ClientManageWidget::doClicked(int row, int column)
{
    // Remembered for doDel, which takes its row from here; the status and price switches ask the
    // table for its current row instead.
    m_clickedRow = row;
    switch (column) {
    case ColLibs:
        editLibs(row);
        break;
    case ColAlbums:
        editAlbums(row);
        break;
    case ColStatus:
        doChangeStatus();
        break;
    case ColEditPrice:
        toggleEditPrice();
        break;
    case ColModify:
        editClient(row);
        break;
    case ColDelete:
        doDel();
        break;
    default:
        break;
    }
}

// --- operations -------------------------------------------------------

QString ClientManageWidget::clientIdAt(int row) const
{
    QTableWidgetItem *item = m_table->item(row, ColId);
    // A row outside the table gives an empty id, which the callers take as no dealer.
    return item ? item->text() : QString();
}

// Finds a dealer again after something may have moved it. -1 means that it is not in the table at
// present, for instance because of another brand or a search, though it may still be in the shared
// list.
int ClientManageWidget::rowOfClient(const QString &id) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (clientIdAt(row) == id)
            return row;
    }
    return -1;
}

// Applies a change to one dealer in the shared list. The maps are values, so the list is copied,
// rebuilt with the changed entry in its old place and set as a whole; changing the copies alone
// would have no effect. The table is not touched, and an unknown id leaves the entries as they
// were.
void ClientManageWidget::writeBack(const QString &id, const std::function<void(QVariantMap &)> &change)
{
    QVariantMap all = PublicFunc::allClients();
    QVariantList changed;
    for (const QVariant &entry : all.value(QStringLiteral("clients")).toList()) {
        QVariantMap client = entry.toMap();
        if (client.value(QStringLiteral("id")).toString() == id)
            change(client);
        changed.append(client);
    }
    all.insert(QStringLiteral("clients"), changed);
    PublicFunc::setAllClients(all);
}

// Changes one field of the record on the id cell, again by taking a copy and putting it back.
// Without it the form would open with the old value although the cell shows the new one.
void ClientManageWidget::rewriteRecord(int row, const QString &key, const QVariant &value)
{
    QTableWidgetItem *item = m_table->item(row, ColId);
    if (!item)
        return;
    QVariantMap record = item->data(Qt::UserRole).toMap();
    record.insert(key, value);
    item->setData(Qt::UserRole, record);
}

void ClientManageWidget::makeClientForm()
{
    // One form serves both adding and editing. Its signals are connected only when it is made, so
    // they cannot be linked twice.
    if (m_clientAdd)
        return;
    m_clientAdd = new ClientAdd(this);
    connect(m_clientAdd, &ClientAdd::infoSaved, this, &ClientManageWidget::updateClient);
    connect(m_clientAdd, &ClientAdd::clientAdded, this, &ClientManageWidget::clientAdded);
    m_clientAdd->setLibraries(PublicFunc::libraries());
}

void ClientManageWidget::customization()
{
    const bool made = m_clientAdd;
    makeClientForm();
    // Hidden only when this call has just made it, so a form that is already open stays open.
    if (!made)
        m_clientAdd->hide();
    if (EditionConfig::instance()->flag(EditionConfig::Olvestra)) {
        const QString text = runDealerCmd(QStringLiteral("defalut"), QStringLiteral("&cmd=getContactQQ"));
        bool ok = false;
        const QVariantList list = parse(text, ok).toList();
        // Each contact is filed under its id; if an id comes twice, the later entry replaces the
        // earlier.
        QMap<QString, QVariant> contacts;
        for (const QVariant &entry : list) {
            const QVariantMap element = entry.toMap();
            QVariantMap contact;
            contact.insert(QStringLiteral("area"), element.value(QStringLiteral("area")).toString());
            contact.insert(QStringLiteral("qq"), element.value(QStringLiteral("qq")).toString());
            contacts.insert(element.value(QStringLiteral("id")).toString(), contact);
        }
        m_clientAdd->setContacts(contacts);
    } else {
        m_clientAdd->hideContacts();
    }
}

void ClientManageWidget::doAddClient()
{
    // With a quota of 10 the tenth dealer can still be added at a count of 9, while at 10 the form
    // does not open. The count includes dealers added or deleted since the last load.
    if (m_clientCount >= m_clientQuota) {
        warn(tr("提示"), tr("您最多可以分配") + QString::number(m_clientQuota) + tr("个经销商！"), true);
        return;
    }
    makeClientForm();
    // Tells the form to add; editClient sets 1 for a change of an existing dealer.
    m_clientAdd->modifying = 0;
    m_clientAdd->setAlbums(PublicFunc::getFactoryAlbumMap());
    m_clientAdd->prepareAdd();
    m_clientAdd->setBrand(m_currentBrand ? m_currentBrand->text() : tr(kAllBrands));
    m_clientAdd->set3dShows(PublicFunc::tvShows());
    m_clientAdd->show();
}

void ClientManageWidget::editClient(int row)
{
    QTableWidgetItem *item = m_table->item(row, ColId);
    if (!item)
        return;
    makeClientForm();
    m_clientAdd->modifying = 1;
    m_clientAdd->setAlbums(PublicFunc::getFactoryAlbumMap());
    // The form gets the record of the row and not the cell texts, since the cells show shortened
    // or translated values.
    m_clientAdd->setClient(item->data(Qt::UserRole).toMap());
    // The form hands this number back in infoSaved, and updateClient checks it against the
    // dealer's id.
    m_clientAdd->row = row;
    PublicFunc::getInstance()->loadTvShows();
    m_clientAdd->set3dShows(PublicFunc::tvShows());
    m_clientAdd->show();
}

void ClientManageWidget::updateClient(int row, const VXClient &client)
{
    // the form reports the row it was opened for; the dealer may have moved since
    if (clientIdAt(row) != client.m_id)
        row = rowOfClient(client.m_id);
    if (row < 0)
        return;
    // the record keeps what the service gave besides the form's fields (its
    // account, its door picture, ...): the form reads them when opened again
    QTableWidgetItem *idItem = m_table->item(row, ColId);
    QVariantMap record = idItem->data(Qt::UserRole).toMap();
    const QVariantMap saved = client.formFields();
    // The form's fields are laid over the old record key by key, so keys the form does not have
    // survive.
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        record.insert(it.key(), it.value());
    idItem->setData(Qt::UserRole, record);
    QTableWidgetItem *name = m_table->item(row, ColName);
    if (name->text() != client.m_name) {
        // Text and sort key change together, otherwise the name would still be sorted under its
        // old reading.
        name->setText(client.m_name);
        name->setData(ClientItem::SortKeyRole, PublicFunc::toPinyin(client.m_name));
    }
    m_table->item(row, ColPhone)->setText(client.m_phone);
    m_table->item(row, ColCity)->setText(client.m_cityRemark.isEmpty() ? client.m_city : client.m_cityRemark);
    const QString libs = client.m_libs.join(QLatin1Char(','));
    m_table->item(row, ColLibs)->setText(libs);
    m_table->item(row, ColLibs)->setData(RightsRole, client.m_libRight);
    m_table->item(row, ColAlbums)->setText(albumCellText(client.m_albums.join(QLatin1Char(','))));
    // A longer list of libraries or albums may need a wider column, and the name column then gives
    // up the space.
    fitWordColumns();
    fitNameColumn();
}

void ClientManageWidget::setStatusCell(int row, bool started)
{
    QTableWidgetItem *item = m_table->item(row, ColStatus);
    // This word is also the state: doChangeStatus compares it with 启用中 to decide whether to stop
    // or start the dealer.
    item->setText(started ? tr("启用中") : tr("停用中"));
    item->setForeground(statusColour(started));
    item->setTextAlignment(Qt::AlignCenter);
}

void ClientManageWidget::doChangeStatus()
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_table->item(row, ColStatus))
        return;
    const QString id = clientIdAt(row);
    if (id.isEmpty())
        return;
    // The action is the opposite of what the cell shows: 启用中 sends stop_client, anything else
    // start_client.
    const bool stop = m_table->item(row, ColStatus)->text() == tr("启用中");
    QString reply;
    {
        // The block bounds the guard and the wait cursor, so both are gone before a warning opens.
        // When the guard is not granted, nothing is sent.
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        WaitCursor wait;
        reply = runDealerCmd(QStringLiteral("friend-dolmu"),
                       Fendal::VCommand(stop ? QStringLiteral("stop_client") : QStringLiteral("start_client"))
                               .add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        warn(QString(), (stop ? tr("停用出错：") : tr("启用出错：")) + reply, false);
        return;
    }
    const QString value = stop ? QStringLiteral("0") : QStringLiteral("1");
    // The shared list is changed before the row is looked for, so the new status is kept even if
    // the dealer is out of view.
    writeBack(id, [&value](QVariantMap &client) { client.insert(QStringLiteral("is_start"), value); });
    // a search or a refill may have moved the dealer, or taken it out of view
    const int now = rowOfClient(id);
    if (now < 0)
        return;
    setStatusCell(now, !stop);
    rewriteRecord(now, QStringLiteral("is_start"), value);
}

void ClientManageWidget::toggleEditPrice()
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_table->item(row, ColEditPrice))
        return;
    const QString id = clientIdAt(row);
    if (id.isEmpty())
        return;
    // A click sends the opposite of the word shown: 是 gives "0" and 否 gives "1".
    const QString value = m_table->item(row, ColEditPrice)->text() == tr("是") ? QStringLiteral("0")
                                                                               : QStringLiteral("1");
    QString reply;
    {
        SendGuard::Scope guard(m_table);
        if (!guard)
            return;
        WaitCursor wait;
        reply = runDealerCmd(QStringLiteral("friend-dolmu"), Fendal::VCommand(QStringLiteral("update_client_can_set_price"))
                                                               .add(QStringLiteral("id"), id)
                                                               .add(QStringLiteral("value"), value));
    }
    if (reply != QLatin1String("yes")) {
        warn(QString(), tr("设置出错：") + reply, true);
        return;
    }
    writeBack(id, [&value](QVariantMap &client) { client.insert(QStringLiteral("edit_product_price"), value); });
    const int now = rowOfClient(id);
    if (now < 0)
        return;
    QTableWidgetItem *item = m_table->item(now, ColEditPrice);
    item->setText(value == QLatin1String("0") ? tr("否") : tr("是"));
    item->setTextAlignment(Qt::AlignCenter);
    // The record takes a boolean while the shared list takes the text "0" or "1"; addRow reads
    // both alike.
    rewriteRecord(now, QStringLiteral("edit_product_price"), value.toInt() != 0);
}

void ClientManageWidget::doDel()
{
    const int row = m_clickedRow;
    // The id is taken before the question is asked. The row is not used after this, since the
    // table may change while the dialog is open.
    const QString id = clientIdAt(row);
    if (id.isEmpty())
        return;
    auto *question = new ConfirmDlg(parentWidget());
    question->setTitle(tr("确认删除"));
    question->setText(tr("是否确定删除该经销商信息？"));
    const int answer = question->exec();
    if (!parentWidget())
        question->deleteLater();
    // Only the answer 1 goes on; closing the question in another way leaves the dealer alone.
    if (answer != 1)
        return;
    QString reply;
    {
        WaitCursor wait;
        reply = runDealerCmd(QStringLiteral("friend-dolmu"),
                       Fendal::VCommand(QStringLiteral("delete_client")).add(QStringLiteral("id"), id));
    }
    if (reply != QLatin1String("yes")) {
        warn(tr("提示"), tr("删除出错：") + reply, true);
        return;
    }
    // only a dealer that is gone loses its prices
    runDealerCmd(QStringLiteral("price"), Fendal::VCommand(QStringLiteral("delete_client_coefficient")).add(QStringLiteral("id"), id));
    // The dealer is left out of the shared list too, or the next fill from that list would bring
    // its row back.
    QVariantMap all = PublicFunc::allClients();
    QVariantList kept;
    for (const QVariant &entry : all.value(QStringLiteral("clients")).toList()) {
        if (entry.toMap().value(QStringLiteral("id")).toString() != id)
            kept.append(entry);
    }
    all.insert(QStringLiteral("clients"), kept);
    PublicFunc::setAllClients(all);
    const int now = rowOfClient(id);
    // The brand's count falls only if the dealer was on show, while the total falls in either
    // case, which frees one place in the quota.
    if (now >= 0) {
        m_table->removeRow(now);
        --m_brandCount;
    }
    --m_clientCount;
    showCounts();
}

void ClientManageWidget::editLibs(int row)
{
    QTableWidgetItem *item = m_table->item(row, ColLibs);
    if (!item)
        return;
    const QString libs = item->text();
    QStringList rights = item->data(RightsRole).toString().split(QLatin1Char(','));
    // The rights are filled up with "0" to one for each library: "A,B,C" with the rights "1"
    // becomes "1,0,0". The longer list is stored on the cell, where editRight finds it.
    const int libCount = libs.split(QLatin1Char(',')).size();
    if (rights.size() < libCount) {
        while (rights.size() < libCount)
            rights << QStringLiteral("0");
        item->setData(RightsRole, rights.join(QLatin1Char(',')));
    }
    if (!m_libSelect) {
        m_libSelect = new LibSelect(this);
        connect(m_libSelect, &LibSelect::libChanged, this, &ClientManageWidget::changeLib);
        connect(m_libSelect, &LibSelect::sEdit, this, &ClientManageWidget::editRight);
        m_libSelect->setLibraries(PublicFunc::libraries());
        m_libSelect->hide();
    }
    // The dialog's signals do not name a dealer, so the id is kept here for changeLib and
    // editRight, which look up the row from it.
    m_libClientId = clientIdAt(row);
    m_libSelect->setSelection(libs, item->data(RightsRole).toString());
    m_libSelect->clearChanged();
    m_libSelect->setClientId(m_libClientId);
    m_libSelect->exec();
}

void ClientManageWidget::changeLib(const QString &libs)
{
    const int row = rowOfClient(m_libClientId);
    // The shared list follows even when the dealer has no row at the moment; the cell and the
    // record need one.
    writeBack(m_libClientId, [&libs](QVariantMap &client) { client.insert(QStringLiteral("libs"), libs); });
    if (row < 0)
        return;
    m_table->item(row, ColLibs)->setText(libs);
    rewriteRecord(row, QStringLiteral("libs"), libs);
}

void ClientManageWidget::editRight(int index, int state)
{
    // -1: a box the dialog does not know
    const int row = rowOfClient(m_libClientId);
    if (index < 0 || row < 0)
        return;
    QTableWidgetItem *item = m_table->item(row, ColLibs);
    const QString text = item->data(RightsRole).toString();
    QStringList rights = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    // The list is lengthened before the entry is set: with "1" stored, ticking index 2 gives
    // "1,0,0" and then "1,0,1".
    while (rights.size() < index + 1)
        rights << QStringLiteral("0");
    rights[index] = state != 0 ? QStringLiteral("1") : QStringLiteral("0");
    item->setData(RightsRole, rights.join(QLatin1Char(',')));
}

AlbumSelect *ClientManageWidget::idleAlbumChooser()
{
    // A hidden chooser is used again before a new one is made, so there are only as many as were
    // open at one time. A pointer whose chooser has been destroyed is null and is passed over.
    for (const QPointer<AlbumSelect> &chooser : qAsConst(m_albumChoosers)) {
        if (chooser && chooser->isHidden())
            return chooser;
    }
    auto *chooser = new AlbumSelect(this);
    chooser->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        // Centres the chooser: on a screen 1920 wide, one of 800 starts at (1920 - 800) / 2 = 560.
        chooser->move((desk.width() - chooser->width()) / 2, (desk.height() - chooser->height()) / 2);
    }
    // the chooser saves on its own and names only the albums: the dealer is
    // the one it was opened for, which stays while it is open
    connect(chooser, &AlbumSelect::sAlbumChanged, this, [this, chooser](const QString &albums) {
        changeAlbum(chooser->property(kChooserClient).toString(), albums);
    });
    m_albumChoosers.append(chooser);
    return chooser;
}

// Opens a chooser for the dealer of this row. One that is hidden, or already open for the same
// dealer, is used again; one open for another dealer is left to finish by itself, and an idle or
// new one takes its place.
void ClientManageWidget::editAlbums(int row)
{
    QTableWidgetItem *item = m_table->item(row, ColAlbums);
    if (!item)
        return;
    const QString id = clientIdAt(row);
    AlbumSelect *chooser = m_albumSelect;
    if (chooser && chooser->isVisible() && chooser->property(kChooserClient).toString() != id) {
        // open for another dealer, and perhaps saving for it right now: it
        // keeps its dealer and closes once nothing waits any more
        const QPointer<AlbumSelect> previous(chooser);
        // The guarded pointer is checked again inside, as the chooser may be destroyed before the
        // wait is over.
        Fendal::VWait::whenQuiet(previous, [previous] {
            if (previous)
                previous->close();
        });
        chooser = nullptr;
    }
    if (!chooser)
        chooser = idleAlbumChooser();
    m_albumSelect = chooser;
    // The id must be on the chooser before it can report a choice, since changeAlbum learns the
    // dealer only from this property.
    chooser->setProperty(kChooserClient, id);
    chooser->setAlbumMap(PublicFunc::getFactoryAlbumMap());
    chooser->setClientId(id);
    // the dealer's own list, not the names shown: albums may share a name
    chooser->setSelectedAlbums(m_table->item(row, ColId)->data(Qt::UserRole).toMap()
                                       .value(QStringLiteral("albums")).toString());
    chooser->show();
}

// Stores the albums chosen for a dealer. With an empty choice the shared list gets all known
// albums, while the cell and the row's record keep the empty choice.
void ClientManageWidget::changeAlbum(const QString &id, const QString &albums)
{
    // an empty choice reads as every album for the dealer's own program
    const QString shared = albums.isEmpty() ? AlbumGrant::text(PublicFunc::albumCovers().keys()) : albums;
    writeBack(id, [&shared](QVariantMap &client) { client.insert(QStringLiteral("albums"), shared); });
    const int row = rowOfClient(id);
    if (row < 0)
        return;
    m_table->item(row, ColAlbums)->setText(albumCellText(albums));
    // The new list may be longer or shorter than the widest one so far, so the columns are
    // measured again.
    fitWordColumns();
    fitNameColumn();
    rewriteRecord(row, QStringLiteral("albums"), albums);
}
