/*
 * Builds the company window and fills its scroll area with one introduction page per brand.
 * loadData picks the source: local data in the reduced mode, otherwise a server request whose
 * answer goes to showPages. Both ways delete the old pages and build new ones, so both first ask
 * deferWhilePageInDialog, which keeps the refill until pageDialogsClosed can run it. The mode has
 * to be set with setPartHidden before loadData, as it decides the source and is handed to each
 * page when that page is built. Repair and share both end in a new load.
 */
#include "companywidget.h"

#include "backonescape.h"
#include "button.h"
#include "companyintroduction.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QScrollArea>
#include <QVBoxLayout>

CompanyWidget::CompanyWidget(QWidget *parent)
    : QWidget(parent)
{
    // The form comes first: the lines below use the buttons it creates.
    setupForm();
    btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                       QStringLiteral(":images/retreat_press.png"));
    btnRepair->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    btnRepair->setTextColor(QStringLiteral("white"));
    connect(btnBack, &Button::clicked, this, &QWidget::close);
    connect(btnRepair, &Button::clicked, this, &CompanyWidget::doRepair);
    // Escape takes the same way out as the back button, through close() and closeEvent, so sClose
    // is emitted for both.
    BackOnEscape::install(this, [this] { close(); });
}

void CompanyWidget::setupForm()
{
    setObjectName(QStringLiteral("CompanyWidget"));
    resize(758, 483);
    setAutoFillBackground(true);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);

    m_title = new TitleBar(this);
    column->addWidget(m_title);
    titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    // The selector names the bar by its object name, which keeps the background picture off the
    // label and buttons inside it. Renaming the object means changing the selector too.
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    auto *row = new QHBoxLayout(titleWidget);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    btnBack = new Button(titleWidget);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setFixedSize(40, 40);
    row->addWidget(btnBack);
    label = new QLabel(QStringLiteral("<span style=\"color:#ffffff; font-size:12pt;\">公司介绍</span>"), titleWidget);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::RichText);
    row->addWidget(label);
    row->addSpacerItem(new QSpacerItem(542, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnRepair = new Button(titleWidget);
    btnRepair->setObjectName(QStringLiteral("btnRepair"));
    btnRepair->setText(QStringLiteral("修复"));
    btnRepair->setMinimumSize(69, 29);
    row->addWidget(btnRepair);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addWidget(titleWidget);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setStyleSheet(QStringLiteral("background-color: rgb(237, 230, 216);"));
    // The area resizes its content to its own width; without this the content would keep the size
    // it had when it was set.
    scrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentGrid = new QGridLayout(content);
    contentGrid->setSpacing(0);
    contentGrid->setContentsMargins(0, 0, 0, 0);
    // This member hides QWidget::layout() inside the class. It is the column addPage appends to,
    // not the window's top layout.
    layout = new QVBoxLayout;
    layout->setSpacing(0);
    contentGrid->addLayout(layout, 0, 0);
    scrollArea->setWidget(content);
    column->addWidget(scrollArea);
}

QList<CompanyIntroduction *> CompanyWidget::pages() const
{
    QList<CompanyIntroduction *> found;
    // The list holds guarded pointers, so a page deleted elsewhere reads as null and is left out
    // here.
    for (const QPointer<CompanyIntroduction> &page : m_pages) {
        if (page)
            found << page;
    }
    return found;
}

void CompanyWidget::setPartHidden(bool hidden)
{
    // The pages already shown keep their mode; the flag reaches them with the next fill. Only the
    // repair button changes at once.
    m_partHidden = hidden;
    btnRepair->setVisible(!hidden);
}

QStringList CompanyWidget::brandEntries()
{
    return Fendal::VSetting().value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
}

void CompanyWidget::loadData()
{
    if (m_partHidden) {
        loadLocalPages();
        return;
    }
    // Each request takes a number. If a second load starts before the first answer is in, the
    // first one's number is no longer the latest and showPages drops its answer, whatever the
    // order of arrival.
    const quint64 serial = m_loads.begin();
    const QString brands = Fendal::VSetting().value(QStringLiteral("brand")).toString();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_basic_information_by_brands"))
                                                     .add(QStringLiteral("brands"), brands));
    if (!reply)
        return;
    Fendal::VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *finished) {
        // a failed load (no answer in time, a dropped connection) is no
        // data: the pages stay as they are
        if (finished->error() != QNetworkReply::NoError)
            return;
        showPages(QString::fromUtf8(finished->readAll()), serial);
    });
}

void CompanyWidget::clearPages()
{
    // The pages are deleted at once, not from the event loop, so no page may still have code on
    // the stack here. That is why both fills ask deferWhilePageInDialog before they call this.
    for (const QPointer<CompanyIntroduction> &page : qAsConst(m_pages))
        delete page.data();
    m_pages.clear();
}

CompanyIntroduction *CompanyWidget::addPage()
{
    auto *page = new CompanyIntroduction(this);
    // Without this connection a refill put off during the page's dialog would wait until some
    // other page closed one.
    connect(page, &CompanyIntroduction::sDialogsClosed, this, &CompanyWidget::pageDialogsClosed);
    layout->addWidget(page);
    m_pages << page;
    return page;
}

bool CompanyWidget::pageInDialog() const
{
    for (const QPointer<CompanyIntroduction> &page : m_pages) {
        if (page && page->isInDialog())
            return true;
    }
    return false;
}

// True means the refill was stored and the caller must return without touching the pages; false
// means it may go on now.
bool CompanyWidget::deferWhilePageInDialog(std::function<void()> fill)
{
    if (!pageInDialog())
        return false;
    // only the newest refill is kept
    m_pendingFill = std::move(fill);
    return true;
}

void CompanyWidget::pageDialogsClosed()
{
    if (!m_pendingFill)
        return;
    // the page's own code is still on its way out of the dialog: replace it
    // from the event loop, once it has returned
    QMetaObject::invokeMethod(
            this,
            [this] {
                // Asked again because time has passed since the call was queued: an earlier queued
                // call may have run the refill already, or a page may have opened another dialog,
                // whose closing will then bring us back here.
                if (!m_pendingFill || pageInDialog())
                    return;
                // The refill is taken out of the member before it runs. It may store a new one
                // there, which clearing the member afterwards would lose.
                const std::function<void()> fill = m_pendingFill;
                m_pendingFill = nullptr;
                fill();
            },
            Qt::QueuedConnection);
}

void CompanyWidget::showPages(const QString &text, quint64 serial)
{
    // only the newest load fills the window
    if (!m_loads.isLatest(serial))
        return;
    bool ok = false;
    const QVariant value = ::parse(text, ok);
    // an empty answer reads as nothing: no brand would keep its data
    if (!ok || value.isNull())
        return;
    const QVariantMap reply = value.toMap();
    // Placed after the checks above, so an unusable answer never replaces a refill that is already
    // waiting. The stored call comes back in with the same number, so it drops out if a newer load
    // has begun in the meantime.
    if (deferWhilePageInDialog([this, text, serial] { showPages(text, serial); }))
        return;
    const QString setting = Fendal::VSetting().value(QStringLiteral("brand")).toString();
    const QStringList entries = setting.split(QLatin1Char(','));
    clearPages();
    QStringList brands;
    // No brand set gives a single page for "basic". Otherwise blank parts are skipped and the rest
    // kept as written, spaces included, since the name is also the key into the reply: "A,,B"
    // gives the pages A and B.
    if (setting.trimmed().isEmpty()) {
        brands << QStringLiteral("basic");
    } else {
        for (const QString &entry : entries) {
            if (!entry.trimmed().isEmpty())
                brands << entry;
        }
    }
    for (const QString &brand : qAsConst(brands)) {
        CompanyIntroduction *page = addPage();
        page->setViewOnly(m_partHidden);
        connect(page, &CompanyIntroduction::sShareClicked, this, &CompanyWidget::doShareClicked);
        connect(page, &CompanyIntroduction::sMouseClicked, this, &CompanyWidget::doMouseClicked);
        // A brand the reply does not mention still gets its page, filled from an empty map.
        page->setData(reply.value(brand).toMap(), brand);
    }
}

void CompanyWidget::loadLocalPages()
{
    // The waiting call runs this function from the start, so it reads the brand setting afresh.
    if (deferWhilePageInDialog([this] { loadLocalPages(); }))
        return;
    const QString setting = Fendal::VSetting().value(QStringLiteral("brand")).toString();
    clearPages();
    QStringList brands;
    if (setting.trimmed().isEmpty()) {
        brands << QStringLiteral("basic");
    } else {
        for (const QString &entry : setting.split(QLatin1Char(','))) {
            if (!entry.trimmed().isEmpty())
                brands << entry;
        }
    }
    // Unlike the pages in showPages, these are not connected to the share and click slots.
    for (const QString &brand : qAsConst(brands)) {
        CompanyIntroduction *page = addPage();
        page->loadLocalData(brand);
        page->setViewOnly(m_partHidden);
    }
}

void CompanyWidget::doRepair()
{
    // a second press while the repair runs sends nothing
    SendGuard::Scope guard(btnRepair);
    if (!guard)
        return;
    const QStringList entries = brandEntries();
    // Only the first brand of the setting is repaired: "A,B" sends "A". value(0) also copes with a
    // list that has no entry.
    Fendal::VNetwork::getInstance(QStringLiteral("card"))
            ->runCmd(Fendal::VCommand(QStringLiteral("repair_company_setting"))
                             .add(QStringLiteral("brand_name"), entries.value(0)),
                     false);
    // Loads only after the command has returned, so the request cannot overtake the repair.
    loadData();
}

void CompanyWidget::doShareClicked()
{
    loadData();
}

void CompanyWidget::doMouseClicked()
{
    // A click on one page closes the share panel of every page, not just its own.
    for (CompanyIntroduction *page : pages())
        page->closeShareSetting();
}

void CompanyWidget::closeEvent(QCloseEvent *event)
{
    // Emitted before the window is hidden, and for each way of closing it.
    emit sClose();
    event->accept();
}
