/*
 * Covers four parts of the product page: showing the product in a room, exporting, the QR code
 * with the product link, and the customer's background. Button visibility in m_form has to be kept
 * in step with the mode of m_scene, which also decides what an export does. The background arrives
 * in steps without blocking: a list is requested, its matching entry is downloaded, and the
 * picture is painted on the page's body. A serial from m_backgroundLoads follows each load through
 * these steps, so that an older one cannot overwrite a newer one.
 */
#include "vxproductwidget.h"

#include "bom.h"
#include "exportnotice.h"
#include "filechooser.h"
#include "mainwindowutil.h"
#include "productutilholder.h"
#include "qrcodewidget.h"
#include "replyfailure.h"
#include "roomadddlg.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidgetform.h"
#include "warndlg.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

// Values of the product link are ids; encoded all the same so that no text
// can break the query apart.
QString encoded(const QString &value)
{
    // Percent encoding yields ASCII only, so Latin-1 loses nothing. "a&b=c" becomes "a%26b%3Dc"
    // and stays a single value.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A list the server did not give, told over the page's window with the
// reason after the message: the server's words, its error page or the lost
// connection.
void tellFailed(QWidget *window, const QString &title, const QString &message, const QString &reply)
{
    WarnDlg dialog(window);
    // An empty title leaves the dialog with the one it has by itself.
    if (!title.isEmpty())
        dialog.setTitle(title);
    dialog.hideCancelButton();
    // Both texts go in by one arg call: a "%1" that happens to stand in the server's words stays
    // as it is and is not replaced in turn.
    dialog.setText(QStringLiteral("%1（%2）").arg(message, ReplyFailure::reason(reply)));
    dialog.exec();
}

// Where the picture went, or that it did not: no file manager shows it.
void tellExport(QWidget *parent, const QString &path, bool written)
{
    ExportNotice::tell(parent, path, written);
}

} // namespace

// ---- the product in a room ----------------------------------------------------

void VXProductWidget::addRoom()
{
    // The dialog lives on the stack and exec blocks, so its connections end when this method
    // returns.
    RoomAddDlg picker(window());
    picker.setMultiSelect(false);
    // Connected before the lambda below: slots run in the order of connection, so the scene gets
    // the room first and the buttons change after it. roomClicked is overloaded, hence the
    // explicit choice of the map version.
    connect(&picker, &RoomAddDlg::sSelectRoom, m_scene,
            QOverload<const QVariantMap &>::of(&VXProductScene::roomClicked));
    const bool factory = Fendal::VSetting().isFactory();
    // A room picked here cannot be edited from the page: the edit button stays hidden.
    connect(&picker, &RoomAddDlg::sSelectRoom, this, [this, factory] {
        m_form->btn_quitRoom->show();
        m_form->buttonRoomEdit->hide();
        if (factory)
            m_form->buttonExport->show();
    });
    picker.loadData(Fendal::VSetting().value(QStringLiteral("lid")).toString());
    picker.exec();
    m_nextButton->hide();
    m_previousButton->hide();
}

// Sets the buttons for a product standing in a room. Unlike a pick in addRoom it offers the edit
// button, and it hides the description button. The scene itself is not touched.
void VXProductWidget::showSceneButton()
{
    if (Fendal::VSetting().isFactory())
        m_form->buttonExport->show();
    m_form->buttonRoomEdit->show();
    m_form->btn_quitRoom->show();
    m_form->buttonDescription->hide();
    m_nextButton->hide();
    m_previousButton->hide();
}

// The way back from the room to the product alone, undoing what showSceneButton did to the quit,
// edit and, for a factory, description buttons. The export button is left as it is, because
// exportBtnClicked has a branch for either state.
void VXProductWidget::roomBtnClicked()
{
    m_scene->enterProductMode();
    m_form->btn_quitRoom->hide();
    m_form->buttonRoomEdit->hide();
    if (Fendal::VSetting().isFactory())
        m_form->buttonDescription->show();
    // the buttons come back as the product's place in the list allows
    switchProduct(true);
}

// ---- exports ------------------------------------------------------------------

void VXProductWidget::exportBtnClicked()
{
    // In mode 1 the current product's picture is saved straight to a folder; in any other mode a
    // menu offers the targets for the room picture.
    if (m_scene->mode() == 1) {
        VXProductItem *product = m_scene->productItem();
        if (!product)
            return;
        const QString folder = FileChooser::folder(window(), tr("选择保存路径"), StartFolder::Exports,
                                                                 QFileDialog::ShowDirsOnly);
        // Cancelled: there is no folder to write into.
        if (folder.isEmpty())
            return;
        const QString file = Fendal::VPaths::childPath(folder, product->name() + QStringLiteral(".png"));
        // No format is passed, so save takes it from the .png suffix. The export counts as written
        // only if save succeeded and the file is really there.
        const bool written = product->getRenderedPixmap().save(file) && QFileInfo::exists(file);
        if (!written)
            qDebug() << "[VXProductWidget::exportBtnClicked] could not save" << file;
        tellExport(window(), file, written);
        return;
    }

    // A local menu is enough, since exec at the end returns only after the menu has closed.
    QMenu menu;
    setMenuStyleSheet(menu);
    // Made and dropped with the menu, so clicks do not pile up submenus.
    auto *albums = new QMenu(tr("导出到画册"), &menu);
    setMenuStyleSheet(*albums);
    QAction *local = menu.addAction(tr("导出到本地"));
    connect(local, &QAction::triggered, m_scene, &VXProductScene::exportRoomItemToDesktop);

    // The albums are fetched before the menu opens. A reply that cannot be parsed therefore ends
    // the method with a message and without any menu, the local export included; an empty list
    // still gives a submenu, just without entries.
    ProductUtilHolder holder(2);
    const QString text = holder.request(201).toString();
    bool ok = true;
    const QVariantList list = parse(text, ok).toList();
    if (!ok) {
        tellFailed(window(), QString(), tr("jason解析失败"), text);
        return;
    }
    albums->clear();
    for (const QVariant &entry : list) {
        const QVariantMap album = entry.toMap();
        QAction *action = albums->addAction(album.value(QStringLiteral("name")).toString());
        // The triggered signal carries only a checked flag, so the album's id is stored with the
        // action itself.
        action->setData(album.value(QStringLiteral("id")).toString());
        connect(action, &QAction::triggered, m_scene, &VXProductScene::exportRoomItemToAlbum);
    }
    menu.addMenu(albums);

    // at the export button's lower right corner
    QPushButton *button = m_form->buttonExport;
    // pos() is relative to the button's parent, so the parent has to do the mapping to the screen.
    // A 60 by 70 button at (500, 5) gives the corner (560, 75).
    const QPoint corner = button->pos() + QPoint(button->width(), button->height());
    menu.exec(button->parentWidget()->mapToGlobal(corner));
}

// ---- the QR code --------------------------------------------------------------

QString VXProductWidget::productLink()
{
    // Without a product there is no link, and the result is an empty string.
    VXProductItem *product = m_scene->productItem();
    if (!product)
        return QString();
    const Fendal::VSetting setting;
    QString link = MainWindowUtil::siteUrl(QStringLiteral("/vomix.php"));
    link += QStringLiteral("?uid=") + encoded(setting.value(QStringLiteral("uid")).toString());
    link += QStringLiteral("&pid=") + encoded(product->getProductId());
    // A factory account always sends 0 here, any other its own id.
    link += QStringLiteral("&cid=")
            + (setting.isFactory() ? QStringLiteral("0") : encoded(setting.value(QStringLiteral("id")).toString()));
    link += QStringLiteral("&color_id=") + encoded(product->getColorId());
    // Hidden areas are left out. A visible area "5" whose default id is "88" adds "&5=88" after
    // the fixed parameters.
    for (VXBomItem *bom : m_scene->bomItems()) {
        if (bom->isVisible())
            link += QLatin1Char('&') + encoded(bom->areaId()) + QLatin1Char('=') + encoded(bom->getBom().defaultId);
    }
    return link;
}

void VXProductWidget::productQRCodeClicked()
{
    VXProductItem *product = m_scene->productItem();
    if (!product)
        return;
    createQRCode(productLink(), product->getProductId());
}

void VXProductWidget::createQRCode(QString link, QString name)
{
    // The code is made first: if none can be made of the link, nothing is shown and no widget is
    // created.
    const QImage code = QRCodeWidget::codePicture(link, 280);
    if (code.isNull())
        return;
    const QImage picture = QRCodeWidget::framedCodePicture(code);

    // Made at the first use, as a child laid over the whole page, then kept; later calls only
    // exchange the picture.
    if (!m_qrCodeWidget) {
        m_qrCodeWidget = new QRCodeWidget(this);
        m_qrCodeWidget->resize(size());
        m_qrCodeWidget->move(0, 0);
        m_qrCodeWidget->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    }
    m_qrCodeWidget->showImage(picture, {code}, {name}, name);
    m_qrCodeWidget->show();
}

// ---- the background -----------------------------------------------------------

void VXProductWidget::loadCustomerBackground()
{
    // Asked without holding the page (it is made at start-up): what is shown
    // stays until the customer's own picture has arrived. Only the newest
    // load's list and picture are taken.
    const quint64 serial = m_backgroundLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("card"))
            ->getData(Fendal::VCommand(QStringLiteral("get_card_file_url_with_product_background"))
                      .add(QStringLiteral("type"), QStringLiteral("4")));
    // No request was sent, so the background stays as it is.
    if (!reply)
        return;
    // The serial is captured by value. If load 5 begins while the list of load 4 is still under
    // way, list 4 fails the check on arrival and is dropped.
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *listed) {
        if (m_backgroundLoads.isLatest(serial))
            backgroundListed(listed, serial);
    });
}

// For a list that comes without a serial of its own: it is counted as part of the newest load, and
// its picture is dropped if another load begins meanwhile.
void VXProductWidget::customerBackgroundListed(QNetworkReply *reply)
{
    backgroundListed(reply, m_backgroundLoads.latest());
}

void VXProductWidget::backgroundListed(QNetworkReply *reply, quint64 serial)
{
    bool ok = true;
    // readAll empties the reply, so the text is kept for the failure message as well as for
    // parsing.
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariantList list = parse(text, ok).toList();
    if (!ok) {
        tellFailed(window(), tr("json解析失败"), tr("背景加载失败"), text);
        return;
    }
    // Only entries named "currentBG" are downloaded; a list without one leaves the background
    // unchanged.
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("name")).toString() != QLatin1String("currentBG"))
            continue;
        if (!m_backgroundManager)
            m_backgroundManager = new QNetworkAccessManager(this);
        QNetworkReply *picture = m_backgroundManager->get(
                QNetworkRequest(QUrl(map.value(QStringLiteral("file_url")).toString())));
        Fendal::VReply::onFinished(picture, this, [this, serial](QNetworkReply *downloaded) {
            // Checked a second time, because a newer load may have begun while the picture was
            // downloading.
            if (m_backgroundLoads.isLatest(serial))
                initCustomerBackground(downloaded);
        });
    }
}

void VXProductWidget::initCustomerBackground(QNetworkReply *reply)
{
    QPixmap picture;
    // The format is recognised from the bytes, so an empty body or an error page gives a null
    // pixmap.
    picture.loadFromData(reply->readAll());
    // A failed download keeps the background already shown.
    if (picture.isNull()) {
        qDebug() << "[VXProductWidget::initCustomerBackground] no picture from" << reply->url().toString();
        return;
    }
    setBodyBackground(picture);
}

void VXProductWidget::setBodyBackground(const QPixmap &picture)
{
    QWidget *body = m_form->widget;
    // Without this flag Qt would not paint the palette's Window brush on a child widget.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    // A brush repeats a picture that is too small, so it is stretched to the size of the page,
    // which the body lies within, giving up its proportions. An 800 by 600 picture on a 1045 by
    // 659 page becomes 1045 by 659. The copy fits the page's size at this call only.
    palette.setBrush(QPalette::Window,
                     QBrush(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    body->setPalette(palette);
}
