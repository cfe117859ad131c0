#include "testmain.h"

#include "albumcovermodel.h"
#include "albumdelegate.h"
#include "caseloadview.h"
#include "dashlabel.h"
#include "dlgorderimage.h"
#include "factorycaseview.h"
#include "factorydelegate.h"
#include "grideditscene.h"
#include "imageviewer.h"
#include "roomdelegate.h"
#include "roommodel.h"
#include "testenvironment.h"
#include "tvitem.h"
#include "tvthumbnailcache.h"
#include "vxcloudfileviewdelegate.h"
#include "vxforumlistviewdelegate.h"
#include "vxpostitem.h"
#include "vxtvselectviewdelegate.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

#include <functional>

namespace {

// A picture whose shape shows wherever it is drawn: blue, with a red disc
// in its middle three fifths of its shorter side across. Drawn stretched,
// the disc is an ellipse; cut anywhere but about the middle, it is off the
// middle of what shows.
QPixmap shapedPicture(const QSize &size)
{
    QPixmap picture(size);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    const int across = qMin(size.width(), size.height()) * 3 / 5;
    QRect disc(0, 0, across, across);
    disc.moveCenter(QRect(QPoint(0, 0), size).center());
    painter.drawEllipse(disc);
    return picture;
}

// Where the picture and its disc lie in what a view drew.
struct Seen
{
    QRect drawn;
    QRect disc;
};

Seen seenIn(const QImage &image)
{
    Seen seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool red = qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
            const bool blue = qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
            if (red)
                seen.disc |= QRect(x, y, 1, 1);
            if (red || blue)
                seen.drawn |= QRect(x, y, 1, 1);
        }
    }
    return seen;
}

// A view's delegate, the model it reads and the size of its cell, with the
// picture handed to it as the view's data brings it.
struct Card
{
    QSharedPointer<QObject> keep;
    QAbstractItemDelegate *delegate = nullptr;
    QStandardItemModel *model = nullptr;
    QSize cell;
};

using CardMaker = std::function<Card(const QPixmap &)>;

QStandardItemModel *modelWith(QObject *owner, QStandardItem *item)
{
    auto *model = new QStandardItemModel(owner);
    model->appendRow(item);
    return model;
}

Card roomCard(const QPixmap &picture)
{
    Card card;
    card.keep = QSharedPointer<QObject>::create();
    card.delegate = new RoomDelegate(card.keep.data());
    auto *item = new QStandardItem(QStringLiteral("客厅 1"));
    item->setData(picture, RoomModel::PixmapRole);
    item->setData(QStringLiteral("客厅 1"), RoomModel::ShortNameRole);
    card.model = modelWith(card.keep.data(), item);
    card.cell = QSize(300, 340);
    return card;
}

Card albumCover(const QPixmap &picture)
{
    auto *grid = new QListView;
    Card card;
    card.keep = QSharedPointer<QObject>(grid);
    auto *delegate = new AlbumDelegate(grid);
    card.delegate = delegate;
    auto *item = new QStandardItem(QStringLiteral("新品画册"));
    item->setData(QStringLiteral("1"), AlbumCoverModel::IdRole);
    item->setData(picture, AlbumCoverModel::CoverRole);
    card.model = modelWith(grid, item);
    card.cell = delegate->sizeHint(QStyleOptionViewItem(), card.model->index(0, 0));
    return card;
}

Card caseCover(const QPixmap &picture)
{
    auto *view = new FactoryCaseView;
    Card card;
    card.keep = QSharedPointer<QObject>(view);
    auto *delegate = new FactoryDelegate(view);
    card.delegate = delegate;
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("FOLD"), CaseLoadView::KindRole);
    item->setData(71, CaseLoadView::IdRole);
    item->setData(QStringLiteral("杭州案例"), CaseLoadView::NameRole);
    item->setData(picture, CaseLoadView::PixmapRole);
    card.model = modelWith(view, item);
    card.cell = delegate->sizeHint(QStyleOptionViewItem(), card.model->index(0, 0));
    return card;
}

Card forumCard(const QPixmap &picture)
{
    Card card;
    card.keep = QSharedPointer<QObject>::create();
    auto *delegate = new VXForumListViewDelegate(card.keep.data());
    card.delegate = delegate;
    auto *item = new QStandardItem(QStringLiteral("展厅布置心得"));
    item->setData(QStringLiteral("1"), VXPostItem::IdRole);
    item->setData(picture, VXPostItem::CoverRole);
    card.model = modelWith(card.keep.data(), item);
    card.cell = delegate->sizeHint(QStyleOptionViewItem(), card.model->index(0, 0));
    return card;
}

Card driveCard(const QPixmap &picture)
{
    // the drive's card reads its picture from the file the cache keeps
    const QString file = VomixTest::TestEnvironment::root()
            + QStringLiteral("/drive-%1x%2.png").arg(picture.width()).arg(picture.height());
    if (!QFile::exists(file))
        picture.save(file);
    auto *view = new QListView;
    Card card;
    card.keep = QSharedPointer<QObject>(view);
    auto *delegate = new VXCloudFileViewDelegate(view);
    card.delegate = delegate;
    auto *item = new QStandardItem(QStringLiteral("门板图纸.png"));
    item->setData(file, Qt::UserRole + 5);
    item->setData(QStringLiteral("2024-05-01"), Qt::UserRole + 6);
    card.model = modelWith(view, item);
    card.cell = delegate->sizeHint(QStyleOptionViewItem(), card.model->index(0, 0));
    return card;
}

Card carouselEntry(const QPixmap &picture)
{
    // the strip's thumbnail comes from the file its item names
    const QString file = VomixTest::TestEnvironment::root()
            + QStringLiteral("/carousel-%1x%2.png").arg(picture.width()).arg(picture.height());
    if (!QFile::exists(file))
        picture.save(file);
    auto *view = new QListView;
    Card card;
    card.keep = QSharedPointer<QObject>(view);
    auto *delegate = new VXTVSelectViewDelegate(view);
    card.delegate = delegate;
    card.model = new QStandardItemModel(view);
    VXTVShow::Holders holders;
    const QList<QSharedPointer<TVItem>> items { QSharedPointer<TVItem>::create(
            QStringLiteral("1"), QStringLiteral("展厅"), QString(), file, QString(), file, QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("1"), QString()) };
    card.cell = QSize(220, 180);
    TVThumbnailCache::fill(delegate->cache(), card.model, holders, items, card.cell, view);
    if (!QTest::qWaitFor([&] { return !delegate->cache()->image(0).isNull(); }, 10000))
        card.delegate = nullptr;
    return card;
}

// A view that paints the picture itself, at the size it is shown, and
// where it draws over the picture of its own once it is laid out.
struct Pane
{
    QSharedPointer<QWidget> widget;
    std::function<QRegion()> decoration;
};

using PaneMaker = std::function<Pane(const QPixmap &)>;

QString savedPicture(const QString &kind, const QPixmap &picture)
{
    const QString file = VomixTest::TestEnvironment::root()
            + QStringLiteral("/%1-%2x%3.png").arg(kind).arg(picture.width()).arg(picture.height());
    if (!QFile::exists(file))
        picture.save(file);
    return file;
}

Pane brandPreview(const QPixmap &picture)
{
    // the brand dialog's preview of a login or home background, ringed by a
    // red dashed frame, with the logo's frame and a red size tag beside it
    auto preview = QSharedPointer<DashLabel>::create();
    preview->setPixmap(picture);
    DashLabel *label = preview.data();
    return { preview, [label] {
                const QRect whole = label->rect();
                const QRect logo(label->logoLabel()->mapTo(label, QPoint(0, 0)), label->logoLabel()->size());
                const QRect tag(logo.right() - 1, logo.top() - 2, whole.right() - logo.right() + 2, 40);
                const auto ring = [](const QRect &r) { return QRegion(r) - QRegion(r.adjusted(3, 3, -3, -3)); };
                return ring(whole) + ring(logo.adjusted(-2, -2, 2, 2)) + QRegion(tag);
            } };
}

Pane orderPicture(const QPixmap &picture)
{
    auto shown = QSharedPointer<DlgOrderImage>::create();
    shown->resize(500, 360);
    shown->setImage(savedPicture(QStringLiteral("order"), picture));
    return { shown, nullptr };
}

Pane carouselPicture(const QPixmap &picture)
{
    auto viewer = QSharedPointer<ImageViewer>::create();
    viewer->resize(480, 300);
    const QString file = savedPicture(QStringLiteral("slide"), picture);
    auto item = QSharedPointer<TVItem>::create(QStringLiteral("1"), QStringLiteral("展厅"), QString(), file, QString(),
                                               file, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                               QString());
    item->percent = 100;
    viewer->ShowItem(item);
    return { viewer, nullptr };
}

Pane gridCanvas(const QPixmap &picture)
{
    // the grid editor's product picture, its grid dots over it
    auto canvas = QSharedPointer<GridEditScene>::create();
    canvas->resize(420, 420);
    canvas->setPicture(picture.toImage());
    return { canvas, nullptr };
}

} // namespace

Q_DECLARE_METATYPE(CardMaker)
Q_DECLARE_METATYPE(PaneMaker)

// Every list of the program that draws a picture of the program's or the
// service's into its cards, handed a portrait and a landscape picture of
// known shape: what its delegate draws keeps the picture's shape and, where
// it cuts the picture to its box, shows the picture's middle. So does every
// view that paints such a picture itself.
class TestPictureShapes : public QObject
{
    Q_OBJECT

private slots:
    void cardsKeepThePictureShape_data();
    void cardsKeepThePictureShape();
    void panesKeepThePictureShape_data();
    void panesKeepThePictureShape();
};

namespace {

// Checks what was drawn against the picture's shape and middle.
void checkShape(const QImage &drawn, const QSize &picture, bool crops)
{
    const Seen seen = seenIn(drawn);
    QVERIFY2(seen.drawn.width() >= 20 && seen.drawn.height() >= 20 && !seen.disc.isEmpty(),
             qPrintable(QStringLiteral("the %1x%2 picture does not show").arg(picture.width()).arg(picture.height())));
    const QString where = QStringLiteral("a %1x%2 picture drawn %3x%4 with its disc %5x%6")
                                  .arg(picture.width()).arg(picture.height())
                                  .arg(seen.drawn.width()).arg(seen.drawn.height())
                                  .arg(seen.disc.width()).arg(seen.disc.height());
    // its shape: the disc is round
    const double round = double(seen.disc.width()) / seen.disc.height();
    QVERIFY2(qAbs(round - 1.0) <= 0.1, qPrintable(where + QStringLiteral(": stretched")));
    // a picture drawn whole has its own shape; one cut to its box shows its
    // middle, the disc in the middle of what shows
    const double own = double(picture.width()) / picture.height();
    const double shown = double(seen.drawn.width()) / seen.drawn.height();
    const QPoint offMiddle = seen.disc.center() - seen.drawn.center();
    QVERIFY2(qAbs(offMiddle.x()) <= qMax(2, seen.drawn.width() / 20) && qAbs(offMiddle.y()) <= qMax(2, seen.drawn.height() / 20),
             qPrintable(where + QStringLiteral(": not its middle")));
    if (!crops)
        QVERIFY2(qAbs(shown / own - 1.0) <= 0.1, qPrintable(where + QStringLiteral(": not in its shape")));
}

} // namespace

void TestPictureShapes::cardsKeepThePictureShape_data()
{
    QTest::addColumn<CardMaker>("make");
    QTest::addColumn<QSize>("picture");
    // whether the card cuts the picture to its box rather than drawing it whole
    QTest::addColumn<bool>("crops");
    struct View
    {
        const char *name;
        CardMaker make;
        bool crops;
    };
    // every one of them draws the whole picture: a cover often carries its
    // caption along an edge
    const View views[] = {
        { "room card", roomCard, false },     { "album cover", albumCover, false },
        { "case cover", caseCover, false },   { "forum card", forumCard, false },
        { "drive card", driveCard, false },   { "carousel entry", carouselEntry, false },
    };
    for (const View &view : views) {
        QTest::newRow(qPrintable(QLatin1String(view.name) + QStringLiteral(", portrait")))
                << view.make << QSize(120, 200) << view.crops;
        QTest::newRow(qPrintable(QLatin1String(view.name) + QStringLiteral(", landscape")))
                << view.make << QSize(240, 130) << view.crops;
    }
}

void TestPictureShapes::cardsKeepThePictureShape()
{
    QFETCH(CardMaker, make);
    QFETCH(QSize, picture);
    QFETCH(bool, crops);
    const Card card = make(shapedPicture(picture));
    QVERIFY2(card.delegate && card.model && card.cell.isValid(), "the view took no picture");
    QImage drawn(card.cell, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        QStyleOptionViewItem option;
        option.rect = drawn.rect();
        option.state = QStyle::State_Enabled;
        option.font = QApplication::font();
        option.fontMetrics = QFontMetrics(option.font);
        option.palette = QApplication::palette();
        card.delegate->paint(&painter, option, card.model->index(0, 0));
    }
    checkShape(drawn, picture, crops);
}

void TestPictureShapes::panesKeepThePictureShape_data()
{
    QTest::addColumn<PaneMaker>("make");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("crops");
    struct View
    {
        const char *name;
        PaneMaker make;
        bool crops;
    };
    // a background fills its box and is cut; a picture looked at is whole
    const View views[] = {
        { "brand background preview", brandPreview, true },
        { "order picture", orderPicture, false },
        { "carousel picture", carouselPicture, false },
        { "grid editor picture", gridCanvas, false },
    };
    for (const View &view : views) {
        QTest::newRow(qPrintable(QLatin1String(view.name) + QStringLiteral(", portrait")))
                << view.make << QSize(120, 200) << view.crops;
        QTest::newRow(qPrintable(QLatin1String(view.name) + QStringLiteral(", landscape")))
                << view.make << QSize(240, 130) << view.crops;
    }
}

void TestPictureShapes::panesKeepThePictureShape()
{
    QFETCH(PaneMaker, make);
    QFETCH(QSize, picture);
    QFETCH(bool, crops);
    const Pane pane = make(shapedPicture(picture));
    QVERIFY(pane.widget);
    QImage shown = pane.widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (pane.decoration) {
        // what the view draws of its own is left out
        QPainter painter(&shown);
        painter.setClipRegion(pane.decoration());
        painter.fillRect(shown.rect(), Qt::white);
    }
    checkShape(shown, picture, crops);
}

VOMIX_TEST_MAIN(TestPictureShapes)
#include "tst_pictureshapes.moc"
