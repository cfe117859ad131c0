/*
 * Builds a static page of a news line, a title over a background picture and one row of five
 * tiles. The constructor first lets buildForm create the widgets, then fills a standard item model
 * from a local table and joins it to the list with a delegate, under whose roles the picture and
 * captions are stored. The tile spacing is computed once from the list's width before any layout,
 * so it does not follow later resizing.
 */
#include "vxmaincontainer.h"

#include "backonescape.h"
#include "vxmiancontanieritemsdelegate.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

VXMainContainer::VXMainContainer(QWidget *parent) : QWidget(parent) {
  // Has to run first: it creates m_list, which the lines below use.
  buildForm();
  // a window over the main window: Escape closes it as its × does
  BackOnEscape::install(this, [this] { close(); });
  struct Tile {
    const char *picture;
    // The Chinese caption is a QString because tr() returns one; the other two are plain literals
    // that go through no translation.
    QString chinese;
    const char *english;
  };
  const Tile tiles[] = {
      {":/images/home_company_light.png", tr("公司"), "COMPANY"},
      {":/images/home_pro_light.png", tr("产品"), "PRODUCTS"},
      {":/images/home_album_light.png", tr("画册"), "PICTURES"},
      {":/images/home_order_light.png", tr("订单"), "ORDERS"},
      {":/images/home_case_light.png", tr("商城"), "MALL"},
  };
  m_model = new QStandardItemModel(this);
  int row = 0;
  for (const Tile &tile : tiles) {
    // The model takes ownership of the item when its row is inserted.
    auto *item = new QStandardItem;
    item->setData(QPixmap(QLatin1String(tile.picture)),
                  vxMianContanierItemsdelegate::PictureRole);
    item->setData(tile.chinese, vxMianContanierItemsdelegate::ChineseRole);
    item->setData(QLatin1String(tile.english),
                  vxMianContanierItemsdelegate::EnglishRole);
    item->setEditable(false);
    m_model->insertRow(row++, item);
  }
  m_list->setModel(m_model);
  auto *delegate = new vxMianContanierItemsdelegate(m_list);
  // from the list's width as built, before the window is laid out
  const int rows = m_model->rowCount();
  // A child widget is 100 pixels wide until its first layout, so five tiles give (100 - 4 * 5) /
  // (5 - 1) = 80 / 4 = 20. The formula needs at least two tiles: a single one would divide by
  // zero.
  m_spacing = (m_list->width() - 4 * rows) / (rows - 1);
  m_list->setSpacing(m_spacing);
  m_list->setItemDelegate(delegate);
}

void VXMainContainer::buildForm() {
  setWindowTitle(QStringLiteral("Form"));
  resize(1044, 679);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("widget"));
  bar->setFixedHeight(30);
  auto *barLayout = new QVBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 0, 0);
  auto *news = new QLabel(
      tr("【最新资讯】 2016.1.7 Vomix新版本上线. 全新体验. 全新视觉！"), bar);
  news->setObjectName(QStringLiteral("label"));
  news->setStyleSheet(
      QStringLiteral("color: white;\nbackground-color: rgba(70,70,70,180);"));
  barLayout->addWidget(news);
  layout->addWidget(bar);

  auto *container = new QWidget(this);
  container->setObjectName(QStringLiteral("ContainerWidget"));
  // The picture is the container's own, painted once under the page: a rule
  // without a selector would have every label and box inside start the
  // picture again from its own corner, a patchwork of dark boxes.
  container->setAttribute(Qt::WA_StyledBackground);
  container->setStyleSheet(QStringLiteral(
      "#ContainerWidget { background-image: url(:/images/bg.jpg); }"
      "#ItemslistView { background: transparent; }"));
  auto *containerLayout = new QVBoxLayout(container);
  auto *titles = new QWidget(container);
  titles->setObjectName(QStringLiteral("Titles"));
  auto *titlesLayout = new QVBoxLayout(titles);
  auto *title = new QLabel(tr("Vomix导购"), titles);
  title->setObjectName(QStringLiteral("VomixTitle"));
  title->setStyleSheet(
      QStringLiteral("font: 75 18pt \"黑体\";\ncolor:white;\n"));
  title->setAlignment(Qt::AlignCenter);
  auto *subtitle = new QLabel(tr("帮助门业经销商，销量X3倍"), titles);
  subtitle->setObjectName(QStringLiteral("VomixAttachtitle"));
  subtitle->setStyleSheet(
      QStringLiteral("font: 75 12pt \"黑体\";\ncolor:white;"));
  subtitle->setAlignment(Qt::AlignCenter);
  titlesLayout->addWidget(title);
  titlesLayout->addWidget(subtitle);
  // This stretch and the one added last share the spare height, so the titles, tiles and lower box
  // stay together in the middle.
  containerLayout->addStretch();
  containerLayout->addWidget(titles, 0, Qt::AlignHCenter);

  m_list = new QListView(container);
  m_list->setObjectName(QStringLiteral("ItemslistView"));
  m_list->setFixedHeight(150);
  // Tiles run left to right, and as a list view does not wrap by default, they stay in a single
  // row within the fixed 150 pixels.
  m_list->setFlow(QListView::LeftToRight);
  m_list->setMouseTracking(true);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  containerLayout->addWidget(m_list);

  auto *below = new QWidget(container);
  below->setObjectName(QStringLiteral("widget_2"));
  // The inner widget is placed by coordinates, not by a layout, so it lends this box no size; the
  // minimum keeps the room.
  below->setMinimumSize(360, 200);
  auto *inner = new QWidget(below);
  inner->setObjectName(QStringLiteral("widget_3"));
  inner->setGeometry(20, 40, 140, 170);
  // The form's two placeholders stay in place but show nothing: a caption
  // meant to be replaced, and a button with no action, would only puzzle.
  auto *button = new QPushButton(inner);
  button->setObjectName(QStringLiteral("pushButton"));
  button->setGeometry(20, 20, 60, 60);
  button->hide();
  auto *label = new QLabel(inner);
  label->setObjectName(QStringLiteral("label_2"));
  label->setGeometry(10, 70, 80, 90);
  containerLayout->addWidget(below);
  containerLayout->addStretch();
  layout->addWidget(container, 1);
}
