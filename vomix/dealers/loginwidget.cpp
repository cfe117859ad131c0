/*
 * Shows a searchable list of dealers and reports the chosen one through sClicked. The constructor
 * starts the first load; its answer is kept in m_records and drawn as one LoginUser per dealer. A
 * search redraws from m_records without asking the server again. The chosen uid and cid outlive
 * the entries, so a reload can select the same dealer. Each rebuild takes the spacer out, adds the
 * entries and puts the spacer back last.
 */
#include "loginwidget.h"

#include "loginuser.h"
#include "searchbox.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {
const char *const SelectedStyle = "background-color: rgb(0, 0, 255);";
}

LoginWidget::LoginWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    column->addWidget(m_searchBox);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    m_layout = new QVBoxLayout(contents);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(0);
    const QMargins margins = m_layout->contentsMargins();
    // Only the left margin goes to zero; the other three keep the values the style gave them.
    m_layout->setContentsMargins(0, margins.top(), margins.right(), margins.bottom());
    m_scrollArea->setWidget(contents);
    column->addWidget(m_scrollArea);

    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);

    connect(m_searchBox, &SearchBox::sSearchText, this, &LoginWidget::doSearch);
    connect(m_searchBox, &SearchBox::searchEnterPressed, this, &LoginWidget::doSearch);

    loadRecentClients(QString());
}

LoginWidget::~LoginWidget()
{
    // the spacer is owned here while it is out of the layout
    if (m_layout->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void LoginWidget::loadRecentClients(QString key)
{
    const QString cmd = VCommand(QStringLiteral("load_all_recent_clients"))
                            .add(QStringLiteral("fid"), VSetting().value(QStringLiteral("id")).toString())
                            .add(QStringLiteral("key"), key);
    // The serial is taken before sending. When two loads overlap, the answer to the older one is
    // dropped here and cannot overwrite the newer list.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(cmd, false, false);
    if (reply)
        Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *answer) {
            if (m_loads.isLatest(serial))
                loadDataDone(answer);
        });
}

// Leaves the layout without its spacer, so whoever calls this must add it again after the new
// entries. removeItem() does not delete the spacer, which is why the same object can be reused.
void LoginWidget::clearEntries()
{
    for (LoginUser *entry : qAsConst(m_entries)) {
        m_layout->removeWidget(entry);
        delete entry;
    }
    m_entries.clear();
    m_layout->removeItem(m_spacer);
    // The entry it pointed to has just been deleted, and highlight() would otherwise restyle a
    // dead widget.
    m_selected = nullptr;
}

// Expects the record as name, time text, uid, cid. The entry goes to the end of the layout, so the
// spacer has to be out while entries are added.
LoginUser *LoginWidget::addEntry(const QStringList &record)
{
    auto *entry = new LoginUser;
    entry->setUser(record.value(0), record.value(1), record.value(2), record.value(3));
    connect(entry, &LoginUser::sClicked, this, &LoginWidget::doClicked);
    m_layout->addWidget(entry);
    m_entries.append(entry);
    return entry;
}

void LoginWidget::loadDataDone(QNetworkReply *reply)
{
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    m_records.clear();
    clearEntries();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariant &element : answer.toList()) {
        const QVariantMap dealer = element.toMap();
        const QString name = dealer.value(QStringLiteral("username")).toString();
        const QStringList record{ name,
                                  LoginUser::timeText(dealer.value(QStringLiteral("last_active")).toString(), now),
                                  dealer.value(QStringLiteral("uid")).toString(),
                                  dealer.value(QStringLiteral("cid")).toString() };
        m_records.insert(name, record);
        addEntry(record);
    }
    // The pair "0", "0" means that no dealer was chosen yet, and then the first entry is taken. If
    // it has uid "12" and cid "3", these are stored and emitted, and the next load goes to the
    // other branch and looks for that pair. A selectUser() call made before the answer arrives
    // leads there too.
    if (!m_entries.isEmpty() && m_uid == QLatin1String("0") && m_cid == QLatin1String("0")) {
        LoginUser *first = m_entries.first();
        highlight(first);
        m_uid = first->uid();
        m_cid = first->cid();
        emit sClicked(m_uid, m_cid);
    } else {
        selectUser(m_uid, m_cid);
    }
    // Below the last entry, the expanding spacer takes up the free height and keeps the entries
    // together at the top.
    m_layout->addItem(m_spacer);
}

// Needs m_selected to be null or a living entry. The entry's own style sheet overrides the black
// background inherited from the scroll area's contents, and emptying it brings the black back.
void LoginWidget::highlight(LoginUser *entry)
{
    if (m_selected)
        m_selected->setStyleSheet(QString());
    entry->setStyleSheet(QString::fromLatin1(SelectedStyle));
    m_selected = entry;
}

void LoginWidget::selectUser(QString uid, QString cid)
{
    m_uid = uid;
    m_cid = cid;
    for (LoginUser *entry : qAsConst(m_entries)) {
        if (entry->uid() == uid && entry->cid() == cid) {
            highlight(entry);
            emit sClicked(entry->uid(), entry->cid());
            return;
        }
    }
}

void LoginWidget::doClicked()
{
    auto *entry = qobject_cast<LoginUser *>(sender());
    // sender() is null when the slot is called directly, and the list check admits only entries
    // now on show.
    if (!entry || !m_entries.contains(entry))
        return;
    highlight(entry);
    m_uid = entry->uid();
    m_cid = entry->cid();
    emit sClicked(m_uid, m_cid);
}

void LoginWidget::doSearch()
{
    // Cleared because the loop below deletes every entry. m_uid and m_cid stay as they are, so a
    // later load can highlight that dealer again.
    m_selected = nullptr;
    const QString text = m_searchBox->text();
    for (LoginUser *entry : qAsConst(m_entries)) {
        m_layout->removeWidget(entry);
        delete entry;
    }
    m_entries.clear();
    m_layout->removeItem(m_spacer);
    for (const QStringList &record : qAsConst(m_records)) {
        // The match is case sensitive and may lie anywhere in the name: "an" finds "Chan" but not
        // "ANNA". An empty search text matches every name and brings the whole list back.
        if (record.value(0).contains(text))
            addEntry(record);
    }
    m_layout->addItem(m_spacer);
}
