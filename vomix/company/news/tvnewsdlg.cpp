/*
 * Keeps the news list as a column of entry widgets and handles loading, adding, filtering, opening
 * and deleting. loadAllNews rebuilds the column from a reply, while doAdd puts a new item on top;
 * they connect the entry's click to different slots, since loaded pictures go through the cache
 * and added ones are local files. One picture list serves all items and is handed to the detail
 * view at each click. Deleting waits in a dialog's event loop, where a reload can replace entries,
 * so these are held by QPointer and looked up again by id.
 */
#include "tvnewsdlg.h"

#include "button.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "sendguard.h"
#include "titlebar.h"
#include "tvnewsadddlg.h"
#include "tvnewsdetaildlg.h"
#include "tvnewsdlgutil.h"
#include "tvnewswidget.h"
#include "warndlg.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QScreen>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

TVNewsDlg::TVNewsDlg(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the lines below use the combo box and buttons it makes.
    setupForm();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_util = new TVNewsDlgUtil(this);
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    comboBox->setVisible(EditionConfig::instance()->m_quenmara);

    connect(btnAdd, &Button::clicked, this, &TVNewsDlg::addNewsClicked);
    connect(btnBack, &Button::clicked, this, &QWidget::close);
    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TVNewsDlg::typeChanged);
}

TVNewsDlg::~TVNewsDlg()
{
    // the detail view is a window of its own and goes with the list
    if (m_detailDlg)
        m_detailDlg->deleteLater();
}

// Null until addNewsClicked has run for the first time.
TVNewsAddDlg *TVNewsDlg::addDialog() const
{
    return m_addDlg;
}

// Null until an item is first opened, and again if the view has been destroyed with its parent
// window.
TVNewsDetailDlg *TVNewsDlg::detailView() const
{
    return m_detailDlg;
}

void TVNewsDlg::setupForm()
{
    resize(602, 300);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(background);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);
    m_titleBar = new TitleBar(this);
    outer->addWidget(m_titleBar);

    titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(40);
    titleWidget->setStyleSheet(QStringLiteral("#titleWidget { background-image: url(:/images/head.png); }"));
    auto *header = new QHBoxLayout(titleWidget);
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 0);
    btnBack = new Button(titleWidget);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setFixedSize(40, 40);
    btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                       QStringLiteral(":images/retreat_press.png"));
    header->addWidget(btnBack);
    header->addStretch();
    comboBox = new QComboBox(titleWidget);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->addItems({QStringLiteral("所有信息"), QStringLiteral("新闻"), QStringLiteral("销售信息")});
    header->addWidget(comboBox);
    btnAdd = new Button(titleWidget);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                      QStringLiteral(":images/yes_button_press.png"));
    btnAdd->setText(QStringLiteral("添加新闻"));
    btnAdd->setTextColor(QStringLiteral("white"));
    header->addWidget(btnAdd);
    outer->addWidget(titleWidget);

    btnNews = new Button(this);
    btnNews->setObjectName(QStringLiteral("btnNews"));
    btnNews->setFixedSize(280, 97);
    btnNews->setImage(QStringLiteral(":images/news_button.png"));
    btnNews->setFont(QFont(QStringLiteral("微软雅黑"), 20));
    btnNews->setText(QStringLiteral("最新动态"));
    btnNews->setTextColor(QStringLiteral("white"));
    btnNews->setFontSize(20);
    outer->addWidget(btnNews);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    auto *content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setSpacing(0);
    // Stays last in the column and pushes the entries to the top.
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout->addItem(m_spacer);
    scrollArea->setWidget(content);
    outer->addWidget(scrollArea);
}

// The add button and the type filter sit inside titleWidget and disappear with it.
void TVNewsDlg::hideHeader()
{
    m_titleBar->hide();
    btnBack->hide();
    titleWidget->hide();
    btnNews->hide();
}

// The flag is also kept, so that loadAllNews can pass it to the entries it makes later.
void TVNewsDlg::setReadOnly(bool flag)
{
    m_readOnly = flag;
    btnAdd->setVisible(!flag);
    for (const QPointer<TVNewsWidget> &entry : qAsConst(m_entries)) {
        if (entry)
            entry->setReadOnly(flag);
    }
}

// Walks the layout because m_entries is in order of creation, which after a load is oldest first.
// The spacer has no widget, so the cast gives null and it is passed over. Entries hidden by the
// filter are included.
QList<TVNewsWidget *> TVNewsDlg::entries() const
{
    QList<TVNewsWidget *> found;
    for (int i = 0; i < m_contentLayout->count(); ++i) {
        if (auto *entry = qobject_cast<TVNewsWidget *>(m_contentLayout->itemAt(i)->widget()))
            found << entry;
    }
    return found;
}

// A url of just two single quotes counts as no picture, like an empty one.
void TVNewsDlg::cacheThumbnail(const QString &thumbUrl)
{
    if (thumbUrl.isEmpty() || thumbUrl == QLatin1String("''"))
        return;
    PictureFetcher::ensureCached(thumbUrl, PhotoManager::cachePathForUrl(thumbUrl));
}

// Only the delete signal is connected here; the caller connects sClicked to the slot that suits
// where the pictures come from.
TVNewsWidget *TVNewsDlg::makeEntry()
{
    auto *entry = new TVNewsWidget(m_contentLayout->parentWidget());
    connect(entry, &TVNewsWidget::sDelete, this, &TVNewsDlg::deleteNewsClicked);
    return entry;
}

// A reply without "news" gives an empty list, so the column ends up with nothing but the spacer.
void TVNewsDlg::loadAllNews(const QVariantMap &reply)
{
    for (const QPointer<TVNewsWidget> &entry : qAsConst(m_entries)) {
        if (!entry)
            continue;
        // Hides the entry at once, so one that must outlive this reload does not stay visible
        // outside the layout.
        entry->close();
        if (m_asking.contains(entry))
            m_contentLayout->removeWidget(entry);
        else
            delete entry.data();
    }
    m_entries.clear();
    // removeItem does not delete the spacer, so the same object can be added again below the new
    // entries.
    m_contentLayout->removeItem(m_spacer);

    const QVariantList news = reply.value(QStringLiteral("news")).toList();
    m_photoList = reply.value(QStringLiteral("photos")).toList();

    // Oldest first, each put on top; items of one time keep their reply order.
    QVariantList ordered = news;
    // The times are compared as text, which follows real time only while they share one
    // zero-padded format with the year first: "2020-02-01" sorts before "2020-10-01". The sort has
    // to be stable, because the reversal below relies on equal times still being in reply order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("create_time")).toString()
                < b.toMap().value(QStringLiteral("create_time")).toString();
    });
    // Within one time, the later item of the reply is put on top last, so
    // the order from the top is the reverse of the reply; turn those runs
    // round so that equal times read in reply order.
    for (int start = 0; start < ordered.size();) {
        const QString time = ordered.at(start).toMap().value(QStringLiteral("create_time")).toString();
        int end = start + 1;
        while (end < ordered.size()
               && ordered.at(end).toMap().value(QStringLiteral("create_time")).toString() == time)
            ++end;
        // A reply of A 10:00, B 10:00, C 09:00 is sorted to C, A, B and becomes C, B, A here.
        // Putting each on top in turn then reads A, B, C from the top.
        std::reverse(ordered.begin() + start, ordered.begin() + end);
        start = end;
    }

    for (const QVariant &value : qAsConst(ordered)) {
        const QVariantMap record = value.toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        // Asked for before setData, which reads the cached file once and does not look again.
        cacheThumbnail(thumbUrl);
        TVNewsWidget *entry = makeEntry();
        entry->setReadOnly(m_readOnly);
        entry->setType(record.value(QStringLiteral("type")).toInt());
        connect(entry, &TVNewsWidget::sClicked, this, &TVNewsDlg::newsClicked);
        entry->setData(id, record.value(QStringLiteral("title")).toString(),
                       record.value(QStringLiteral("content")).toString(),
                       record.value(QStringLiteral("create_time")).toString(), thumbUrl,
                       record.value(QStringLiteral("file_url")).toString());
        m_contentLayout->insertWidget(0, entry);
        m_entries << entry;
    }
    m_contentLayout->addItem(m_spacer);
    comboBox->setCurrentIndex(0);
    // the filter may already stand at "all" with entries hidden by a former load
    typeChanged(0);
}

// The new picture list takes effect at the next click on an item; a detail view already open is
// not refilled.
void TVNewsDlg::reloadAllNews(const QVariantMap &reply)
{
    m_photoList = reply.value(QStringLiteral("photos")).toList();
    qDebug() << "list" << m_photoList;
    for (const QVariant &value : reply.value(QStringLiteral("news")).toList())
        cacheThumbnail(value.toMap().value(QStringLiteral("thumb_url")).toString());
}

// The list holds id, title, text, time, thumbnail url and picture file in this order, with the
// type as the last element, read only when m_quenmara is set. A list of fewer than six is dropped
// without any signal.
void TVNewsDlg::doAdd(const QStringList &list)
{
    if (list.size() < 6)
        return;
    TVNewsWidget *entry = makeEntry();
    connect(entry, &TVNewsWidget::sClicked, this, &TVNewsDlg::add_newsClicked);
    entry->setData(list.at(0), list.at(1), list.at(2), list.at(3), list.at(4), list.at(5));
    m_contentLayout->insertWidget(0, entry);
    if (EditionConfig::instance()->m_quenmara)
        entry->setType(list.last().toInt());
    m_entries << entry;
    // Both signals go out once the entry is in the column, so listeners already find it through
    // entries().
    emit sAdd();
    emit sAddnewsDone();
}

// The record lasts until the next loadAllNews or reloadAllNews replaces the whole list.
void TVNewsDlg::addPhotoInfo(const QVariantMap &map)
{
    m_photoList << map;
    qDebug() << "m_photoList" << m_photoList;
}

// The QPointer turns null when the view is destroyed with its parent window, so the next click
// makes a new one.
void TVNewsDlg::ensureDetailView()
{
    if (!m_detailDlg) {
        // a window of its own over the page's window, and gone with it
        m_detailDlg = new TVNewsDetailDlg(window());
        // Without this flag a widget that has a parent is drawn inside it.
        m_detailDlg->setWindowFlags(m_detailDlg->windowFlags() | Qt::Window);
    }
}

void TVNewsDlg::newsClicked(const QStringList &list)
{
    ensureDetailView();
    // Shown before it is filled, because the view takes the width limit for its pictures from its
    // text label, which needs its place in the layout first.
    m_detailDlg->show();
    m_detailDlg->showNews(list, m_photoList);
}

void TVNewsDlg::add_newsClicked(const QStringList &list)
{
    ensureDetailView();
    m_detailDlg->show();
    m_detailDlg->showAddedNews(list, m_photoList);
}

void TVNewsDlg::addNewsClicked()
{
    // The connections are made together with the dialog; repeating them on each call would run
    // doAdd several times for one item.
    if (!m_addDlg) {
        m_addDlg = new TVNewsAddDlg(this);
        connect(m_addDlg, &TVNewsAddDlg::sAdd, this, &TVNewsDlg::doAdd);
        connect(m_addDlg, &TVNewsAddDlg::sAddPhotoInfo, this, &TVNewsDlg::addPhotoInfo);
    }
    m_addDlg->reset();
    m_addDlg->show();
}

// Gives null when no living entry has the id; should two share it, the one listed first in
// m_entries is taken.
TVNewsWidget *TVNewsDlg::findEntry(const QString &id) const
{
    for (const QPointer<TVNewsWidget> &entry : m_entries) {
        if (entry && entry->id() == id)
            return entry;
    }
    return nullptr;
}

void TVNewsDlg::deleteNewsClicked(const QString &id)
{
    const QPointer<TVNewsWidget> pressed = findEntry(id);
    if (!pressed)
        return;
    // Has to be in place before the question opens, since a reload can arrive from then on.
    m_asking << pressed;
    askDelete(id);
    m_asking.removeAll(pressed);
    // If the entry was destroyed during the wait, its pointer in the list has turned null and is
    // cleared here.
    m_asking.removeAll(nullptr);
    // a reload took the pressed entry off the list meanwhile: it goes once
    // its press has returned
    if (pressed && !m_entries.contains(pressed))
        pressed->deleteLater();
}

// Asks, sends the request, then updates the list. Any reply other than "yes", including the empty
// one of a time-out, counts as a failure: the entry stays and a warning is shown.
void TVNewsDlg::askDelete(const QString &id)
{
    {
        // The inner block destroys the question before the request begins.
        ConfirmDlg confirm(window());
        confirm.setText(QStringLiteral("是否要删除此条新闻？"));
        if (confirm.exec() != QDialog::Accepted)
            return;
    }
    // the entry is looked up again after every wait: a reload may have
    // replaced it or dropped the item
    QPointer<TVNewsWidget> entry = findEntry(id);
    if (!entry)
        return;
    QString reply;
    {
        // a second press while the answer is on its way sends nothing
        SendGuard::Scope guard(entry->deleteButton());
        if (!guard)
            return;
        // The guard covers just this call and is gone before the entry is removed or the warning
        // opens.
        reply = m_util->deleteNews(id);
    }
    if (reply == QLatin1String("yes")) {
        entry = findEntry(id);
        if (entry) {
            // Taken off the list first, so that filter and lookups no longer reach it. The
            // deletion is deferred because this may still be running inside a click on the entry's
            // own button.
            m_entries.removeAll(entry);
            entry->close();
            entry->deleteLater();
        }
        // Sent even when the entry has vanished meanwhile, as the item itself was deleted.
        emit sDel();
    } else {
        WarnDlg warn(this);
        warn.setText(QStringLiteral("删除出错！"));
        warn.hideCancelButton();
        warn.exec();
    }
}

// Index 1 shows type 0 and index 2 shows type 1, so the index is one more than the type. An entry
// of another type is seen only under index 0.
void TVNewsDlg::typeChanged(int index)
{
    for (const QPointer<TVNewsWidget> &entry : qAsConst(m_entries)) {
        if (!entry)
            continue;
        if (index == 1)
            entry->setVisible(entry->type() == 0);
        else if (index == 2)
            entry->setVisible(entry->type() == 1);
        else
            entry->setVisible(true);
    }
}

// Listeners are told before the widget is hidden.
void TVNewsDlg::closeEvent(QCloseEvent *event)
{
    emit sClose();
    QWidget::closeEvent(event);
}
