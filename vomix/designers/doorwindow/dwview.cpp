/*
 * Shows a door or window design, moves it under mouse and touch, and turns it into a library
 * product. The wheel, mouse and touch handlers share m_zoom, m_pan and m_lastPos, which carry
 * state from one event to the next. A save runs from doVomix into saveDesign: colours come from
 * the local table or else from the server, the bars are rendered into a cached file and the record
 * is posted. The picture is queued for upload, and the product's rows are stored, only after the
 * reply has passed its checks.
 */
#include "dwview.h"

#include "dwframedialog.h"
#include "dwitem.h"
#include "dwreplyrows.h"
#include "dwscene.h"
#include "localschema.h"
#include "photomanager.h"
#include "tiplabel.h"
#include "publicfunc.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vpaths.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimeLine>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace DoorWindow {

namespace {

// Added to the time stamp in a design's name, so two saves within the same second still get
// different names. It starts again at 1 with each run of the program.
int saveCounter = 1;

// The part of a colour row a save needs: the thumbnail to paint the bars with, and both addresses
// to fill gaps in the product's colour rows.
struct ColourRecord {
  QString id;
  QString thumbUrl;
  QString fileUrl;
};

// Reads the id through its text, so a number and a string are treated alike: "12" passes, while
// "0", "-3", an empty value and "abc" do not.
bool isPositiveId(const QVariant &value) {
  bool ok = false;
  const qlonglong id = value.toString().toLongLong(&ok);
  return ok && id > 0;
}

// The colours sent to the server when the local table offers none. The three arrays run in
// parallel: index i gives one colour's name, price and file, and its priority is i + 1.
QVariantList defaultColours() {
  static const char *const names[] = {"红酸枝", "金橡木", "咖啡黑色"};
  static const char *const prices[] = {"1000", "1500", "2000"};
  static const char *const files[] = {
      "ccproduct/color/2016110310205710836_红酸枝.jpg",
      "ccproduct/color/2016110310205710837_金橡木.jpg",
      "ccproduct/color/2016110310205710838_咖啡黑色.jpg"};
  QVariantList colours;
  for (int i = 0; i < 3; ++i) {
    const QString file =
        QLatin1String(PICTURE_ROOT_URL2) + QString::fromUtf8(files[i]);
    colours << QVariantMap{{"name", QString::fromUtf8(names[i])},
                           {"priority", QString::number(i + 1)},
                           {"price", QString::fromLatin1(prices[i])},
                           {"unit", "0"},
                           {"is_changing", "1"},
                           {"file_url", file},
                           {"thumb_url", file + QStringLiteral("@600h_1l")}};
  }
  return colours;
}

// A synchronous post of "data=" + JSON; the reply object, or false.
bool postRecord(const QString &command, const QVariant &record,
                QVariantMap *reply) {
  bool ok = false;
  const QByteArray json = ::serialize(record, ok);
  if (!ok)
    return false;
  QByteArray body = VCommand::formData(json);
  const QString text = VNetwork::getInstance(QStringLiteral("defalut"))
                           ->getPostResult(VCommand(command), body);
  // An empty answer counts as a failed request. The caller's reply is assigned only at the end, so
  // it is untouched whenever false is returned.
  if (text.isEmpty())
    return false;
  const QVariant parsed = ::parse(text, ok);
  if (!ok || parsed.type() != QVariant::Map)
    return false;
  *reply = parsed.toMap();
  return true;
}

// Rows under `key`: absent is no rows, anything but a list of objects is a
// broken reply.
bool rowsOf(const QVariantMap &reply, const QString &key, QVariantList *rows) {
  rows->clear();
  if (!reply.contains(key))
    return true;
  if (reply.value(key).type() != QVariant::List)
    return false;
  *rows = reply.value(key).toList();
  // The rows are already in the caller's list when a bad one is found, so after false that list
  // must not be used.
  for (const QVariant &row : qAsConst(*rows)) {
    if (row.type() != QVariant::Map)
      return false;
  }
  return true;
}

} // namespace

View::View(QWidget *parent) : QGraphicsView(parent) {
  m_scene = new Scene(this);
  setScene(m_scene);
  // A fixed area centred on the origin leaves room to scroll on all sides, whatever the size of
  // the design.
  setSceneRect(-10000, -10000, 20000, 20000);
  // Hidden, but still in use: mouseMoveEvent pans by setting the values of these two bars.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without this attribute the viewport is sent no touch events, and the pinch branch in
  // viewportEvent would not run.
  viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
  connect(m_scene, &Scene::sChangeScale, this, &View::changeScale);
  connect(m_scene, &Scene::sChangeWidget, this, &View::sChangeWidget);
}

// Seeded once, on the first call. It is handed out by reference, so seeding it from outside fixes
// the choices that later saves make.
QRandomGenerator &View::colourRandom() {
  static QRandomGenerator generator(QRandomGenerator::global()->generate());
  return generator;
}

QPixmap *View::colourPicture() {
  // lives as long as the process: every saved design's bars point at it
  static QPixmap *picture = new QPixmap;
  return picture;
}

void View::setTool(int tool) { m_scene->setTool(tool); }

void View::setLeafOpening(int value) { m_scene->setLeafOpening(value); }

void View::setSashLayout(const SashLayout &layout) {
  m_scene->setSashLayout(layout);
}

Item *View::selectedItem() const { return m_scene->selected(); }

void View::changeScale(double width, double height) {
  // the whole drawing: the frame and the size labels beside it, centred on
  // what is drawn rather than on where the view happened to be scrolled
  QRectF shown(0, 0, qMax(width, 1.0), qMax(height, 1.0));
  for (QGraphicsItem *item : m_scene->items()) {
    if (item->isVisible())
      shown |= item->sceneBoundingRect();
  }
  // Five percent of the longer side goes on each edge: a drawing of 2000 by 1000 gets 100 all
  // round.
  const qreal margin = qMax(shown.width(), shown.height()) * 0.05;
  fitInView(shown.adjusted(-margin, -margin, margin, margin),
            Qt::KeepAspectRatio);
  // fitInView has worked out the scale; it is kept in m_zoom, where a later pinch starts from. The
  // transform is then rebuilt from that number alone, and the centring has to follow because it
  // depends on the final transform.
  m_zoom = float(transform().m11());
  setTransform(QTransform::fromScale(m_zoom, m_zoom));
  centerOn(shown.center());
}

void View::doClear() { m_scene->clearDesign(); }

void View::wheelEvent(QWheelEvent *event) {
  // The angle comes in eighths of a degree and a usual wheel notch is 15 degrees, so 120 gives 120
  // / 8 / 15 = 1 step.
  const int steps = (event->angleDelta().y() / 8) / 15;
  m_zoom += steps;
  // Turning the wheel the other way takes effect at once instead of first using up the steps left
  // over: with m_zoom at 3 and a step of -1 the sum is 2, the signs differ, and m_zoom becomes -1.
  if (m_zoom * steps < 0)
    m_zoom = steps;
  // Every wheel event gets its own timeline, so quick notches overlap and their scalings add up.
  // The timeline deletes itself when finished, or goes with the view if that is destroyed first.
  auto *timeLine = new QTimeLine(350, this);
  timeLine->setUpdateInterval(20);
  connect(timeLine, &QTimeLine::valueChanged, this, &View::scalingTime);
  connect(timeLine, &QTimeLine::finished, this, &View::animFinished);
  connect(timeLine, &QTimeLine::finished, timeLine, &QObject::deleteLater);
  timeLine->start();
  qDebug() << "wheelEvent";
  event->accept();
}

// One tick of a wheel animation. The speed comes from m_zoom, not from the timeline's value: 3
// gives a factor of 1.01. m_wheelScale holds the product of the accepted factors, and a tick that
// would leave the range from 0.2 to 3 is divided out again and not applied.
void View::scalingTime(double) {
  const float f = 1.0f + m_zoom / 300.0f;
  m_wheelScale *= f;
  if (m_wheelScale > 0.2f && m_wheelScale < 3.0f)
    scale(f, f);
  else
    m_wheelScale /= f;
}

void View::animFinished() {
  if (m_zoom > 0)
    m_zoom -= 1;
  else
    m_zoom += 1;
}

// Only notes where a drag or a pinch stands; each event still goes on to the base class, so the
// scene gets its mouse input as usual.
bool View::viewportEvent(QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    m_pan = true;
    m_lastPos = static_cast<QMouseEvent *>(event)->localPos();
    break;
  case QEvent::TouchBegin: {
    const auto points = static_cast<QTouchEvent *>(event)->touchPoints();
    if (points.size() == 1) {
      m_pan = true;
      m_lastPos = points.first().pos();
    }
    break;
  }
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd: {
    auto *touch = static_cast<QTouchEvent *>(event);
    const auto points = touch->touchPoints();
    if (points.size() == 2) {
      // Two fingers zoom, so the drag that the first finger may have begun is called off.
      m_pan = false;
      const QLineF now(points[0].pos(), points[1].pos());
      const QLineF start(points[0].startPos(), points[1].startPos());
      // The ratio is measured from where the fingers first touched, not from the last event.
      // m_zoom therefore stays unchanged during the gesture: fingers going from 100 to 150 apart
      // show 1.5 times m_zoom. Fingers that started on one point give 1, which avoids dividing by
      // zero.
      qreal ratio = start.length() > 0 ? now.length() / start.length() : 1;
      // Lifting a finger makes the zoom permanent. The ratio goes back to 1 because m_zoom now
      // contains it; otherwise it would be applied twice below.
      if (touch->touchPointStates() & Qt::TouchPointReleased) {
        m_zoom *= ratio;
        ratio = 1;
      }
      setTransform(QTransform::fromScale(m_zoom * ratio, m_zoom * ratio));
    }
    break;
  }
  default:
    break;
  }
  return QGraphicsView::viewportEvent(event);
}

void View::mouseMoveEvent(QMouseEvent *event) {
  // The scene sees the move first; the view is dragged only when a press has begun a pan and the
  // scene allows it.
  QGraphicsView::mouseMoveEvent(event);
  if (!m_pan || !m_scene->panEnabled())
    return;
  // The bars move against the pointer, so the drawing follows it: 10 pixels to the right lowers
  // the horizontal value by 10.
  const QPointF delta = event->localPos() - m_lastPos;
  verticalScrollBar()->setValue(verticalScrollBar()->value() - int(delta.y()));
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                  int(delta.x()));
  m_lastPos = event->localPos();
  m_scene->update();
}

void View::mouseReleaseEvent(QMouseEvent *event) {
  m_pan = false;
  QGraphicsView::mouseReleaseEvent(event);
}

void View::doVomix() {
  // the waits below let no input in, but a save must never nest in itself
  if (m_saving)
    return;
  // a design without a frame has neither picture nor outline to save; the
  // user is told, not left wondering why nothing happens
  if (!m_scene->frame()) {
    fail(tr("请先画出门窗框，再渲染！"));
    return;
  }
  if (m_scene->designWidth() < 1 || m_scene->designHeight() < 1 ||
      m_scene->designWidth() > FrameDialog::MaxMillimetres ||
      m_scene->designHeight() > FrameDialog::MaxMillimetres) {
    fail(tr("门窗的宽和高须在 1 到 %1 毫米之间，无法渲染！")
             .arg(FrameDialog::MaxMillimetres));
    return;
  }
  // Held until this function returns by any path, so it also covers the failure message and
  // whatever productSaved sets off: a second call from there returns at once.
  QScopedValueRollback<bool> saving(m_saving, true);
  QString productId;
  QString why;
  bool saved = false;
  {
    // The inner block ends the wait cursor before a message or the notice appears.
    WaitCursor wait;
    saved = saveDesign(&productId, &why);
  }
  if (!saved) {
    fail(why);
    return;
  }
  emit productSaved(productId);
  // a save that says nothing leaves the user pressing again; the program's
  // short notice, not a question to answer
  if (!m_notice) {
    // Made at the first successful save and used again for later ones.
    m_notice = new TipLabel(this);
    m_notice->setObjectName(QStringLiteral("renderedNotice"));
  }
  m_notice->showText(tr("渲染成功，已保存到产品图库"));
}

void View::fail(const QString &why) {
  // a message inside a hidden window would wait unseen
  WarnDlg::inform(why.isEmpty() ? tr("保存失败，请稍后重试！") : why,
                  isVisible() ? window() : nullptr);
}

// Returns false at the first step that fails. An empty why makes fail show its general text; only
// a picture that cannot be drawn sets its own. The product id is written just before success is
// returned.
bool View::saveDesign(QString *productId, QString *why) {
  // what the save is about, taken before the first wait
  const QString bars = m_scene->barsText();
  QSqlDatabase db = VDataBase::getInstance()->getDataBase();

  QList<ColourRecord> colours;
  QStringList colourIds;
  QSqlQuery query(db);
  // A query that fails leaves the list empty, just like a table without matching rows, and both
  // lead to the server below.
  if (query.exec(QStringLiteral("select * from color where is_changing = 1"))) {
    while (query.next()) {
      colours << ColourRecord{query.value("id").toString(),
                              query.value("thumb_url").toString(),
                              query.value("file_url").toString()};
      colourIds << query.value("id").toString();
    }
  }
  if (colours.isEmpty()) {
    const QVariantList defaults = defaultColours();
    QVariantMap reply;
    if (!postRecord(QStringLiteral("saveWindowColor"), defaults, &reply))
      return false;
    QVariantList catalogues;
    QVariantList rows;
    if (!rowsOf(reply, QStringLiteral("catelog"), &catalogues) ||
        !rowsOf(reply, QStringLiteral("color"), &rows))
      return false;
    // All ids are checked before anything is written, so one bad row leaves both colour tables as
    // they were.
    for (const QVariant &row : qAsConst(rows)) {
      if (!isPositiveId(row.toMap().value("id")))
        return false;
    }
    // The random choice further down needs at least one colour.
    if (rows.isEmpty())
      return false;
    // a colour row the server answers without its pictures keeps those
    // sent: without them every colour card would show no picture
    for (int i = 0; i < rows.size(); ++i) {
      QVariantMap row = rows.at(i).toMap();
      // The sent colour at the same position is only a first guess; a sent colour with the same
      // name replaces it, so a reply in another order still gets the right pictures.
      QVariantMap sent = i < defaults.size() ? defaults.at(i).toMap() : QVariantMap();
      for (const QVariant &colour : defaults) {
        if (colour.toMap().value("name") == row.value("name"))
          sent = colour.toMap();
      }
      for (const char *key : {"file_url", "thumb_url"}) {
        if (row.value(key).toString().isEmpty())
          row.insert(key, sent.value(key));
      }
      rows[i] = row;
    }
    ReplyRows(QStringLiteral("color_catelog"), {"name"}, {{"l_id", "lid"}},
              {"public_flag"})
        .write(db, catalogues);
    ReplyRows(QStringLiteral("color"),
              {"name", "color", "file_url", "thumb_url"}, {}, {"color"})
        .write(db, rows);
    for (const QVariant &row : qAsConst(rows))
      colourIds << row.toMap().value("id").toString();
    for (const QVariant &row : qAsConst(rows)) {
      const QVariantMap map = row.toMap();
      colours << ColourRecord{map.value("id").toString(),
                              map.value("thumb_url").toString(),
                              map.value("file_url").toString()};
    }
  }

  // bounded(n) yields 0 to n - 1, a valid index because the list cannot be empty here.
  const ColourRecord &colour =
      colours.at(int(colourRandom().bounded(quint32(colours.size()))));
  const QString colourFile = PhotoManager::cachePathForUrl(colour.thumbUrl);
  PhotoManager::ensurePictureDownloaded(colour.thumbUrl, colourFile);
  // Loaded into a separate pixmap, because a failed load would blank the shared one. The shared
  // picture is changed in place, so its address, which the bars hold, stays the same.
  QPixmap picture;
  if (picture.load(colourFile))
    *colourPicture() = picture;
  m_scene->setBarTexture(colourPicture());
  m_scene->update();

  const int counter = saveCounter++;
  const QString name =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
      QString::number(counter);
  // The key serves three times: it gives the local cache path, goes into the record as file_url
  // and names the picture in the upload.
  const QString key = PublicFunc::uniquePictureName(
      QString::number(counter), QStringLiteral("windowFile.png"),
      QStringLiteral("design"));
  const QString cacheFile = PhotoManager::cachePathForUrlLatin1(key);
  const QString localFile = Fendal::VPaths::childPath(
      QFileInfo(cacheFile).absolutePath(),
      Fendal::VPaths::safeFileName(QFileInfo(cacheFile).fileName()));
  const QPixmap rendered = m_scene->renderBars(*colourPicture());
  QFile::remove(localFile + QStringLiteral(".png"));
  if (rendered.isNull()) {
    *why = tr("门窗图片画不出来，无法渲染！");
    return false;
  }
  // save picks the image format from the file's suffix, so the picture is written under .png first
  // and then renamed. The old target is removed in between because QFile::rename does not
  // overwrite.
  if (!rendered.save(localFile + QStringLiteral(".png")))
    return false;
  QFile::remove(localFile);
  if (!QFile::rename(localFile + QStringLiteral(".png"), localFile))
    return false;

  VSetting setting;
  const QVariantMap record{
      {"name", name},
      {"file_url", key},
      {"colors", colourIds.join(QLatin1Char(','))},
      {"factroyId", setting.getFactoryId()},
      {"clientId", setting.isFactory()
                       ? QStringLiteral("0")
                       : setting.value(QStringLiteral("uid")).toString()},
      {"bars", bars}};
  QVariantMap reply;
  QVariantList libraries, catalogues, products, areas, productColours;
  // The calls run in order and stop at the first failure. Up to here no product table has been
  // touched, so a broken reply leaves nothing half stored.
  if (!postRecord(QStringLiteral("saveWindowProduct"), record, &reply) ||
      !rowsOf(reply, QStringLiteral("library"), &libraries) ||
      !rowsOf(reply, QStringLiteral("catelog"), &catalogues) ||
      !rowsOf(reply, QStringLiteral("product"), &products) ||
      !rowsOf(reply, QStringLiteral("area"), &areas) ||
      !rowsOf(reply, QStringLiteral("color"), &productColours) ||
      products.isEmpty() ||
      !isPositiveId(products.first().toMap().value("id"))) {
    // the picture belongs to no product: it is not uploaded
    QFile::remove(localFile);
    return false;
  }

  UploadThread *queue = UploadThread::getInstance();
  queue->addTask(QLatin1String(NO_REQUEST), localFile, QString(), QString(),
                 key, true);
  queue->startUpload();

  // A reply without library rows leaves that table alone.
  if (!libraries.isEmpty()) {
    ReplyRows(QStringLiteral("library"), {"name"}, {},
              {"thumb_url", "file_url", "isvshop", "is_online"})
        .write(db, libraries);
  }
  ReplyRows(QStringLiteral("product_catelog"), {"shard_ids", "name"},
            {{"l_id", "lid"}})
      .write(db, catalogues);
  ReplyRows(QStringLiteral("product"),
            {"name", "file_url", "thumb_url", "note", "shape_name", "rids",
             "create_time", "unitex", "trial_end_time", "mark", "grid_bom_id",
             "check_note", "ccContent"},
            {},
            {"client_id", "color", "create_time", "id_inNARETH", "is_hot",
             "minArea", "priority", "original_price", "public_flag",
             "shape_name", "size", "unitex"})
      .write(db, products);
  ReplyRows(QStringLiteral("product_area"),
            {"name", "select_area", "shelter_area", "note", "bids",
             "default_grid_bid"})
      .write(db, areas);
  // the product's colours show the colour's own pictures where the reply
  // names none
  for (QVariant &entry : productColours) {
    QVariantMap row = entry.toMap();
    const QString colourId = row.value("color_id").toString();
    // Matching goes by colour id, and an address the reply does give is kept.
    for (const ColourRecord &known : qAsConst(colours)) {
      if (known.id.isEmpty() || known.id != colourId)
        continue;
      if (row.value("thumb_url").toString().isEmpty())
        row.insert("thumb_url", known.thumbUrl);
      if (row.value("file_url").toString().isEmpty())
        row.insert("file_url", known.fileUrl);
    }
    entry = row;
  }
  ReplyRows(QStringLiteral("color_setting"), {"thumb_url", "file_url"}, {},
            {"is_binding", "is_doing_photo", "priority", "public_flag"})
      .write(db, productColours);
  // only now: the reload starts the materials' load, whose writes on its own
  // thread would lock the tables above
  PublicFunc::getInstance()->loadLibraries();
  *productId = products.first().toMap().value("id").toString();
  return true;
}

} // namespace DoorWindow
