/*
 * Shows one news item on a scrollable page, with fixed labels for title, time and text and a
 * column of picture labels rebuilt for each item. Both show methods lead to fill and differ only
 * in how a picture location becomes a file: taken as it stands, or mapped to a cache path and
 * fetched when missing. fill passes the files to addPicture one by one, the item's own picture
 * first, then those in the given picture list that carry its id.
 */
#include "tvnewsdetaildlg.h"

#include "backonescape.h"
#include "button.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "titlebar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

TVNewsDetailDlg::TVNewsDetailDlg(QWidget *parent)
    : QWidget(parent)
{
    resize(581, 466);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new TitleBar(this);
    outer->addWidget(m_titleBar);

    titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(40);
    titleWidget->setStyleSheet(QStringLiteral("#titleWidget { background-image: url(:/images/head.png); }"));
    auto *header = new QHBoxLayout(titleWidget);
    header->setSpacing(0);
    header->setContentsMargins(0, 0, 0, 0);
    btnBack = new Button(titleWidget);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setFixedSize(40, 40);
    btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                       QStringLiteral(":images/retreat_press.png"));
    header->addWidget(btnBack);
    header->addStretch();
    outer->addWidget(titleWidget);

    scrollArea_2 = new QScrollArea(this);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea_2->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the text wraps instead of scrolling sideways.
    scrollArea_2->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(10);

    auto *headBlock = new QVBoxLayout;
    headBlock->setSpacing(15);
    headBlock->setContentsMargins(0, 0, 0, 10);
    btnNews = new Button(content);
    btnNews->setObjectName(QStringLiteral("btnNews"));
    btnNews->setFixedSize(280, 97);
    btnNews->setImage(QStringLiteral(":images/news_button.png"));
    btnNews->setText(QStringLiteral("最新动态"));
    btnNews->setTextColor(QStringLiteral("white"));
    btnNews->setFontSize(20);
    btnNews->hide();
    headBlock->addWidget(btnNews);
    headBlock->addSpacing(30);
    auto *titleRow = new QHBoxLayout;
    lblTitle = new QLabel(content);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("微软雅黑"), 20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    titleRow->addStretch();
    titleRow->addWidget(lblTitle);
    titleRow->addStretch();
    headBlock->addLayout(titleRow);
    auto *timeRow = new QHBoxLayout;
    lblTime = new QLabel(content);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    QFont timeFont(QStringLiteral("微软雅黑"), 9);
    timeFont.setBold(true);
    lblTime->setFont(timeFont);
    lblTime->setStyleSheet(QStringLiteral("color: rgb(193, 193, 193);"));
    timeRow->addStretch();
    timeRow->addWidget(lblTime);
    timeRow->addStretch();
    headBlock->addLayout(timeRow);
    auto *line = new QLabel(content);
    line->setObjectName(QStringLiteral("label"));
    line->setMaximumHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(140, 140, 140);"));
    headBlock->addWidget(line);
    stack->addLayout(headBlock);

    auto *body = new QHBoxLayout;
    body->addSpacing(20);
    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    lblContent = new QLabel(content);
    lblContent->setObjectName(QStringLiteral("lblContent"));
    lblContent->setWordWrap(true);
    column->addWidget(lblContent);
    // This member hides QWidget::layout(): inside this class the name means the picture column,
    // not the outer layout.
    layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("layout"));
    column->addLayout(layout);
    body->addLayout(column);
    body->addSpacing(20);
    stack->addLayout(body);
    // Takes up the spare height, so a short item stays at the top.
    stack->addStretch();
    scrollArea_2->setWidget(content);
    outer->addWidget(scrollArea_2);

    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    connect(btnBack, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
}

// The pointers hold only until the next fill, which deletes the labels.
QList<QLabel *> TVNewsDetailDlg::pictureLabels() const
{
    return m_labels;
}

void TVNewsDetailDlg::showNews(const QStringList &entry, const QVariantList &pictures)
{
    fill(entry, pictures, false);
}

void TVNewsDetailDlg::showAddedNews(const QStringList &entry, const QVariantList &pictures)
{
    fill(entry, pictures, true);
}

// Reads the entry by position: id, title, text, time, picture location. A list shorter than five
// leaves the former item on show.
void TVNewsDetailDlg::fill(const QStringList &entry, const QVariantList &pictures, bool local)
{
    if (entry.size() < 5)
        return;
    PlainText::show(lblTitle, entry.at(1));
    PlainText::show(lblContent, entry.at(2));
    PlainText::show(lblTime, QStringLiteral("发布时间：") + entry.at(3));
    // Deleting a label also takes it out of the layout. The list has to be cleared right after, or
    // it would keep dangling pointers.
    qDeleteAll(m_labels);
    m_labels.clear();

    // Taken from the text label's width at this moment: a label 900 wide gives 850, and wider
    // pictures are shrunk to that.
    const int limit = lblContent->width() - 50;
    // An empty location, or one of just two single quotes, is not fetched. The cache path is still
    // returned for it, and addPicture copes with a file that does not load.
    auto fileFor = [local](const QString &location) {
        if (local)
            return location;
        const QString file = PhotoManager::cachePathForUrl(location);
        if (!location.isEmpty() && location != QLatin1String("''"))
            PictureFetcher::ensureCached(location, file);
        return file;
    };
    addPicture(fileFor(entry.at(4)), limit, false);
    // The list holds pictures of many items, so records are matched by "nid": for entry "12" a
    // record with "7" is passed over.
    for (const QVariant &value : pictures) {
        const QVariantMap picture = value.toMap();
        if (picture.value(QStringLiteral("nid")).toString() != entry.at(0))
            continue;
        addPicture(fileFor(picture.value(QStringLiteral("file_url")).toString()), limit, true);
    }
}

// Adds a label even when the file is missing, so each call makes one entry in m_labels. With a
// limit of 850, a picture of 1700 by 1000 becomes 850 by 500, and one of 600 by 400 keeps its
// size. A limit of zero or less turns the shrinking off.
void TVNewsDetailDlg::addPicture(const QString &file, int limit, bool scaleContents)
{
    QPixmap picture;
    if (!file.isEmpty())
        picture.load(file);
    // The picture column is a nested layout; parentWidget() climbs to the scrolled content widget,
    // which then owns the label.
    auto *label = new QLabel(layout->parentWidget());
    if (!picture.isNull() && picture.width() > limit && limit > 0) {
        label->setFixedWidth(limit);
        label->setPixmap(picture.scaledToWidth(limit, Qt::FastTransformation));
        label->setScaledContents(scaleContents);
    } else {
        label->setPixmap(picture);
    }
    m_labels << label;
    layout->addWidget(label);
}
