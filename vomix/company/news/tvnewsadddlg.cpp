/*
 * Builds a form for a news item, sends its text to the server and then queues its pictures for
 * upload. reset() starts a new item, upload() collects pictures, and doSave() checks the form and
 * sends it; the reply goes to setupAddNews(), which needs the id the server gave before it can
 * name any picture. The first picture becomes the cover and travels with sAdd, the others follow
 * one by one with sAddPhotoInfo. m_item counts up with each reset and close, so a late reply can
 * be told from one for the item in the form. loadDataDone() fills the same form from data the
 * helper has loaded.
 */
#include "tvnewsadddlg.h"

#include "addnewstitlebar.h"
#include "button.h"
#include "casedetailview.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "tvnewsadddlgutil.h"
#include "uploadthread.h"
#include "vjson.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "warndlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Puts the local picture into the cache under the key's names, so that the
// new item shows at once without fetching back what it just sent.
void seedCache(const QString &key, const QString &picture)
{
    const QString full = PhotoManager::cachePathForUrl(key);
    QDir().mkpath(QFileInfo(full).absolutePath());
    // QFile::copy() does not overwrite, so an older file under this name must be removed first.
    QFile::remove(full);
    QFile::copy(picture, full);

    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
    const QString small = PhotoManager::cachePathForSizedUrl(key, suffix);
    QDir().mkpath(QFileInfo(small).absolutePath());
    const QImage image(picture);
    // A picture that cannot be read still leaves its full copy in the cache; just the small one is
    // missing.
    if (image.isNull())
        return;
    // QImage::save() takes the format from the suffix, so the scaled picture is first saved as the
    // small name plus, for example, .png. If that save fails, the small file already there stays
    // untouched.
    const QString temporary = small + QLatin1Char('.') + QFileInfo(picture).suffix();
    if (!image.scaledToHeight(400, Qt::SmoothTransformation).save(temporary))
        return;
    QFile::remove(small);
    QFile::copy(temporary, small);
    QFile::remove(temporary);
}

} // namespace

TVNewsAddDlg::TVNewsAddDlg(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: the lines below use the combo box, the buttons and the photo view it
    // creates.
    setupForm();
    m_util = new TVNewsAddDlgUtil(this);
    // Qt::Widget adds no flag bits, so with a parent the form stays embedded in it; without one it
    // becomes a window of its own.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | (parent ? Qt::Widget : Qt::Window));
    setFixedSize(780, 560);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    move(desktop.width() / 2 - 250, desktop.height() / 2 - 250);
    comboBox->setVisible(isQuenmara());

    connect(btnSave, &Button::clicked, this, &TVNewsAddDlg::doSave);
    connect(btnCancel, &Button::clicked, this, &QWidget::close);
    // after the press on the add tile is done: a press handled after the
    // chooser would select the picture that took the tile's place, and a
    // selected picture is drawn tinted
    connect(view, QOverload<>::of(&CaseDetailView::sAddPhoto), this, &TVNewsAddDlg::upload, Qt::QueuedConnection);
    connect(m_util, &TVNewsAddDlgUtil::sLoadDataDone, this, &TVNewsAddDlg::loadDataDone);
}

void TVNewsAddDlg::setupForm()
{
    // Just a starting size: the constructor fixes it at 780 by 560 afterwards.
    resize(720, 494);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(background);

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 20);
    auto *main = new QVBoxLayout;
    main->setSpacing(0);
    add_news_title = new AddNewsTitleBar(this);
    add_news_title->setObjectName(QStringLiteral("add_news_title"));
    add_news_title->setMinimumSize(200, 40);
    main->addWidget(add_news_title);

    auto *row = new QHBoxLayout;
    row->addSpacing(20);
    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    column->setContentsMargins(0, 20, 0, 0);
    const QString border = QStringLiteral("border: 1px solid rgb(220, 220, 220);");
    letTitle = new QLineEdit(this);
    letTitle->setObjectName(QStringLiteral("letTitle"));
    letTitle->setMinimumHeight(20);
    letTitle->setFrame(false);
    letTitle->setStyleSheet(border);
    letTitle->setPlaceholderText(QStringLiteral("新闻标题"));
    column->addWidget(letTitle);
    tetCase = new QTextEdit(this);
    // a tab character means nothing here: Tab goes on to the next control
    tetCase->setTabChangesFocus(true);
    tetCase->setObjectName(QStringLiteral("tetCase"));
    tetCase->setFixedHeight(150);
    tetCase->setFrameShape(QFrame::NoFrame);
    tetCase->setStyleSheet(border);
    tetCase->setHtml(QStringLiteral("<span style=\"color:#6d6d6d;\">新闻描述</span>"));
    column->addWidget(tetCase);
    view = new CaseDetailView(this);
    view->setObjectName(QStringLiteral("view"));
    view->setFrameShape(QFrame::NoFrame);
    view->setPhotoIconSize(QSize(250, 250));
    column->addWidget(view);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->setContentsMargins(6, 0, 6, 0);
    buttons->addStretch();
    comboBox = new QComboBox(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->addItems({QStringLiteral("新闻"), QStringLiteral("销售信息")});
    buttons->addWidget(comboBox);
    const QString shape = QStringLiteral("border: 1px solid #DEDEDE; color: white; padding: 0px; border-radius: 3px;");
    btnSave = new Button(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setMinimumSize(80, 30);
    btnSave->setText(QStringLiteral("确定"));
    btnSave->setAlignment(Qt::AlignCenter);
    // The border and padding go in once through %1. The hover rule changes the background alone
    // and the rest still applies.
    btnSave->setStyleSheet(QStringLiteral("QLabel { %1 background-color: rgb(255, 68, 0); }"
                                          "QLabel:hover { background-color: rgb(255, 58, 0); }")
                                   .arg(shape));
    btnSave->setTextColor(QStringLiteral("white"));
    buttons->addWidget(btnSave);
    btnCancel = new Button(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setMinimumSize(80, 30);
    btnCancel->setText(QStringLiteral("取消"));
    btnCancel->setAlignment(Qt::AlignCenter);
    btnCancel->setStyleSheet(QStringLiteral("QLabel { %1 background-color: rgb(218, 218, 218); }"
                                            "QLabel:hover { background-color: rgb(210, 210, 210); }")
                                     .arg(shape));
    btnCancel->setTextColor(56, 56, 56);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    column->addLayout(buttons);
    row->addLayout(column);
    row->addSpacing(20);
    main->addLayout(row);
    outer->addLayout(main);
}

bool TVNewsAddDlg::isQuenmara() const
{
    return EditionConfig::instance()->m_quenmara;
}

void TVNewsAddDlg::reset()
{
    // Makes a reply still on its way for the previous item stale, see the comparison in doSave().
    ++m_item;
    view->clear();
    view->addButton();
    // -1 stands for an item without a server id; setupAddNews() puts the real one in its place.
    m_id = QStringLiteral("-1");
    tetCase->clear();
    tetCase->setFocus();
    tetCase->selectAll();
    letTitle->setText(QString());
}

void TVNewsAddDlg::upload()
{
    const QStringList files =
            FileChooser::openFiles(this, QStringLiteral("选择上传文件"), StartFolder::Pictures,
                                          FileFilter::of(QString(), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (files.isEmpty())
        return;
    // The last row is the add tile. It is taken off so that pictures go in before it, and after
    // the empty check, since a cancelled chooser must leave it where it is. It comes back below
    // even when no picture could be loaded.
    view->removeLastRow();
    for (const QString &file : files) {
        if (PublicFunc::getInstance()->checkPictureLoadable(file))
            view->addPhoto(file, true);
    }
    view->addButton();
}

void TVNewsAddDlg::doSave()
{
    const QString content = tetCase->toPlainText();
    if (content.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("内容不能为空"), QMessageBox::Ok);
        return;
    }
    const QString title = letTitle->text();
    if (title.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("标题不能为空"), QMessageBox::Ok);
        return;
    }
    // Comes after the checks, so a form turned down for missing text does not leave the button
    // guarded. The reply handler ends the guard.
    if (!SendGuard::begin(btnSave))
        return;

    QVariantMap news;
    news.insert(QStringLiteral("title"), title);
    news.insert(QStringLiteral("content"), content);
    news.insert(QStringLiteral("id"), m_id);
    const bool quenmara = isQuenmara();
    // With the box shown, 0 is its first entry and 1 its second; -1 means the item has no type and
    // none is sent.
    const int type = quenmara ? comboBox->currentIndex() : -1;
    if (quenmara)
        news.insert(QStringLiteral("type"), type);
    // The order matters to receivers of sAdd: id, title, content, time. The id is still the old
    // one here and is replaced once the reply is in.
    m_list = QStringList{m_id, title, content,
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    const QStringList entry = m_list;
    const QStringList pictures = view->newPhotoPaths();

    bool ok = false;
    const QByteArray body = Fendal::VCommand::formData(::serialize(news, ok));
    // The button can be gone by the time the reply arrives; the pointer is then null instead of
    // dangling.
    QPointer<Button> guarded = btnSave;
    // Remembers which item was sent. If m_item is 4 now and the user closes the form, it becomes
    // 5, and the reply for 4 ends the guard but changes nothing else.
    const quint64 item = m_item;
    m_util->addNews(body, quenmara, this, [this, guarded, item, entry, type, pictures](const QString &reply) {
        SendGuard::end(guarded.data());
        // the user cancelled that item (and may be typing the next one)
        if (item != m_item)
            return;
        setupAddNews(reply, entry, type, pictures);
    });
}

// Runs when the server has answered. It reports the item, then queues cover and further pictures,
// and closes the form unless an id was refused. `entry` is taken by value because the id and
// picture fields are filled in here.
void TVNewsAddDlg::setupAddNews(const QString &content, QStringList entry, int type, const QStringList &newPaths)
{
    // an empty answer (time-out, no connection) is no id either
    if (!TVNewsAddDlgUtil::isNewId(content)) {
        WarnDlg warn(window());
        warn.setText(QStringLiteral("保存出错！"));
        warn.hideCancelButton();
        warn.exec();
        return;
    }
    // The item had an id before this save, so it is not announced with sAdd a second time.
    if (m_id != QLatin1String("-1")) {
        close();
        return;
    }
    const QString id = content.trimmed();
    // Kept in the form, so a further save after a failed picture goes out with this id instead of
    // -1.
    m_id = id;
    entry[0] = id;
    const QString typeText = QString::number(type);

    if (newPaths.isEmpty()) {
        // Two empty strings hold the places of cover key and cache path, so the type has index 6
        // with or without pictures.
        entry << QString() << QString();
        if (type >= 0)
            entry << typeText;
        emit sAdd(entry);
        close();
        return;
    }

    UploadThread *queue = UploadThread::getInstance();
    const QString tvUrl = Fendal::VNetwork::getInstance(QStringLiteral("tv"))->getServerUrl();
    const QString cover = newPaths.first();
    const QString coverKey = PublicFunc::uniquePictureName(id, cover, QStringLiteral("tvnews"));
    const QString coverNotify = tvUrl
            + Fendal::VCommand(QStringLiteral("change_news_pic"))
                      .add(QStringLiteral("id"), id)
                      .add(QStringLiteral("url"), coverKey)
                      .toString();
    // The cover belongs to the news item itself and goes by its id, while the pictures in the loop
    // below get ids of their own.
    queue->addTask(coverNotify, cover, QStringLiteral("tv_news"), id, coverKey, false);
    seedCache(coverKey, cover);
    entry << coverKey << PhotoManager::cachePathForUrl(coverKey);
    if (type >= 0)
        entry << typeText;
    // Sent after seedCache(), so the path in the entry is already filled, and before the loop, so
    // receivers know the item before its pictures arrive.
    emit sAdd(entry);

    // Starts at 1 because picture 0 is the cover: three pictures give one cover and two passes
    // here.
    for (int i = 1; i < newPaths.size(); ++i) {
        const QString picture = newPaths.at(i);
        const QString photoId = m_util->saveNewsDetailPhoto(id).trimmed();
        qDebug() << "filePath" << picture;
        // Without an id this picture has no name to be stored under. The form stays open, and the
        // item and the pictures before this one remain reported and queued.
        if (!TVNewsAddDlgUtil::isNewId(photoId)) {
            // what is queued already goes now rather than with somebody else's upload
            queue->startUpload();
            WarnDlg warn(window());
            warn.setText(QStringLiteral("保存出错！"));
            warn.hideCancelButton();
            warn.exec();
            return;
        }
        const QString key = PublicFunc::uniquePictureName(photoId, picture, QStringLiteral("tvnews"));
        const QString notify = tvUrl
                + Fendal::VCommand(QStringLiteral("change_news_detail_pic"))
                          .add(QStringLiteral("id"), photoId)
                          .add(QStringLiteral("url"), key)
                          .toString();
        seedCache(key, picture);
        queue->addTask(notify, picture, QStringLiteral("tv_news_photo"), photoId, key, true);
        // nid ties the picture to its news item. file_url is the local path, while thumb_url is
        // the key that seedCache() has just filled.
        emit sAddPhotoInfo({{QStringLiteral("id"), QStringLiteral("0")},
                            {QStringLiteral("nid"), id},
                            {QStringLiteral("thumb_url"), key},
                            {QStringLiteral("file_url"), picture},
                            {QStringLiteral("priority"), QStringLiteral("0")}});
    }
    // Started once, after all tasks are queued; with a cover alone the loop is skipped and this
    // starts its upload.
    queue->startUpload();
    close();
}

void TVNewsAddDlg::loadDataDone(const QString &content)
{
    bool ok = false;
    const QVariantMap reply = ::parse(content, ok).toMap();
    // Returns before anything is cleared, so an unreadable answer leaves the form as it was.
    if (!ok)
        return;
    const QVariantMap news = reply.value(QStringLiteral("news")).toMap();
    const QVariantList pictures = reply.value(QStringLiteral("photos")).toList();
    tetCase->setText(news.value(QStringLiteral("content")).toString());
    letTitle->setText(news.value(QStringLiteral("title")).toString());
    view->clear();
    // The cover goes first and the other pictures follow in the server's order, the same order in
    // which setupAddNews() treats new ones.
    QStringList urls{news.value(QStringLiteral("thumb_url")).toString()};
    for (const QVariant &picture : pictures)
        urls << picture.toMap().value(QStringLiteral("thumb_url")).toString();
    for (const QString &url : qAsConst(urls)) {
        const QString file = PhotoManager::cachePathForUrl(url);
        // An empty address, or one made of two quote characters, is not fetched, but its row is
        // still added so that the pictures after it keep their places.
        if (!url.isEmpty() && url != QLatin1String("''"))
            PictureFetcher::ensureCached(url, file);
        view->addPhoto(file, false);
    }
    // view->clear() removed the add tile too, so it is put back after the last picture.
    view->addButton();
    view->loadPhotos(pictures);
    tetCase->setFocus();
    tetCase->selectAll();
}

void TVNewsAddDlg::closeEvent(QCloseEvent *event)
{
    // Closing gives up the item: a reply that comes later no longer matches and opens no warning
    // and sends no signal.
    ++m_item;
    QWidget::closeEvent(event);
}

void TVNewsAddDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(240, 240, 240), 1));
    // A one-pixel outline reaches x plus width, so in a form 780 wide the right line lies at 778,
    // inside the widget.
    painter.drawRect(0, 0, width() - 2, height() - 2);
}
