/*
 * Builds the company page in code and fills it from one JSON reply that holds a section per brand.
 * The constructor lays out the widgets first and then adds styles, models and signals, since those
 * steps use the widgets. A click in the brand list stores the name and calls loadData; the answer
 * passes through loadDataDone and showReply to fillSection, which writes the contact fields and
 * sorts the photos by type into QR code, honours and page picture. A serial taken at each load
 * drops answers that a newer load has overtaken. The page picture is kept as loaded in
 * m_pagePicture and drawn afresh from the event filter when its label changes size.
 */
#include "vxcompanycontainer.h"

#include "glorydelegate.h"
#include "httpfile.h"
#include "myitemdelegate.h"
#include "newsdelegate.h"
#include "photomanager.h"
#include "picturebox.h"
#include "vcommand.h"
#include "videodisplaydelegate.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {

// the chosen tab's text a darker orange than its top line: the line's own
// orange cannot be read on the light grey
const char kChosenTab[] = "background-color: rgb(232,232,232);color: "
                          "rgb(204,64,0);border-top:2Px solid rgb(255,80,0);";
// A style sheet set on a tab replaces its former one whole, so this one has to state colours and
// border again to undo kChosenTab.
const char kOtherTab[] =
    "background-color: rgb(255,255,255);color: rgb(79,79,79);border: none;";
// The same key picks the network instance for the data request and for the server root of the
// pictures, so both go to the same place.
const char kCardKey[] = "card";
// the page picture's strip: its height before a picture comes, and the
// bounds its picture's shape may take it to
const int kPageStripHeight = 240;
const int kPageStripLeast = 120;
const int kPageStripMost = 480;
// shown while the reply has no section for the brand
const char kDefaultBrand[] = "Tavrin";

// The object name matters beyond styling: the constructor finds three of these buttons by it. The
// caller still has to put the button into a layout.
QPushButton *formButton(QWidget *parent, const char *name,
                        const QString &text) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QLabel *titleLabel(QWidget *parent, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setFont(QFont(QStringLiteral("黑体"), 12));
  return label;
}

// Makes the bare input; its caption and its grid cell come from the field list in buildForm.
QLineEdit *contactField(QWidget *parent, const char *name) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

bool isAbsoluteUrl(const QString &url) {
  return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

// The models are children of the page and live as long as it does, so neither clearing nor
// refilling them touches ownership.
VXCompanyContainer::VXCompanyContainer(QWidget *parent)
    : QWidget(parent), m_brandModel(new QStandardItemModel(this)),
      m_videoModel(new QStandardItemModel(this)),
      m_newsModel(new QStandardItemModel(this)),
      m_gloryModel(new QStandardItemModel(this)) {
  // Has to come first: the calls below use the tabs and lists it creates, and the connections look
  // up buttons by the names it gives.
  buildForm();
  chooseTab(m_manageBrand);
  // The delegate is a child of its list, because a view does not take ownership of the delegate it
  // is given.
  m_brandList->setItemDelegate(new myitemdelegate(m_brandList));
  fillModels();

  connect(m_manageBrand, &QPushButton::clicked, this,
          &VXCompanyContainer::doManageBrand);
  connect(m_news, &QPushButton::clicked, this, &VXCompanyContainer::doNews);
  connect(m_videos, &QPushButton::clicked, this,
          &VXCompanyContainer::doVideoDisplay);
  connect(m_brandList, &QListView::clicked, this,
          &VXCompanyContainer::doListViewSelect);
  connect(m_introEdit, &QPushButton::clicked, this,
          &VXCompanyContainer::doIntro);
  connect(m_gloryEdit, &QPushButton::clicked, this,
          &VXCompanyContainer::doGlory);
  connect(m_contactEdit, &QPushButton::clicked, this,
          &VXCompanyContainer::doContact);
  // This button and the two below have no member, so they are found by object name. A name changed
  // in buildForm must be changed here too, or the lookup gives null and the connection fails at
  // run time, not at compile time.
  connect(findChild<QPushButton *>(QStringLiteral("CreateGlory")),
          &QPushButton::clicked, this, &VXCompanyContainer::doCrtGlory);
  connect(findChild<QPushButton *>(QStringLiteral("DeleteGlory")),
          &QPushButton::clicked, this, &VXCompanyContainer::doDltGlory);
  connect(findChild<QPushButton *>(QStringLiteral("changePic")),
          &QPushButton::clicked, this, &VXCompanyContainer::changePagePic);
}

VXCompanyContainer::~VXCompanyContainer() = default;

// Creates the whole widget tree and sets the widget members; no data is loaded and no signal
// connected here. Object names are part of the contract, as style sheets and findChild refer to
// them.
void VXCompanyContainer::buildForm() {
  setObjectName(QStringLiteral("VXCompanyContainer"));
  setWindowTitle(QStringLiteral("Form"));
  // laid over the main window: a subclass paints its style sheet's
  // background only when asked
  setAttribute(Qt::WA_StyledBackground);
  // The selector names this object, so the grey applies to the page itself and is not inherited as
  // a rule by the child widgets. It must match the object name set above.
  setStyleSheet(QStringLiteral(
      "#VXCompanyContainer{\nbackground-color: rgb(232,232,232);\n}"));
  resize(1212, 874);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("tabBar"));
  bar->setFixedHeight(50);
  bar->setStyleSheet(QStringLiteral("#tabBar{background-color: white;}"));
  auto *barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(0, 0, 10, 0);
  barLayout->setSpacing(0);
  const QFont tabFont(QStringLiteral("黑体"), 12);
  m_manageBrand = formButton(bar, "ManageBrandBtn", tr("管理品牌"));
  m_news = formButton(bar, "NewsBtn", tr("新闻资讯"));
  m_videos = formButton(bar, "VideoDisplayBtn", tr("视频展示"));
  for (QPushButton *tab : {m_manageBrand, m_news, m_videos}) {
    tab->setFixedSize(80, 50);
    tab->setFont(tabFont);
    barLayout->addWidget(tab);
  }
  // The stretch takes the spare width, which keeps the tabs at the left and the two buttons below
  // at the right.
  barLayout->addStretch();
  for (auto [name, text] :
       {std::pair<const char *, QString>{"UpdateData", tr("更新数据")},
        std::pair<const char *, QString>{"SaveAll", tr("保存全部")}}) {
    QPushButton *button = formButton(bar, name, text);
    button->setMinimumSize(72, 28);
    barLayout->addWidget(button);
  }
  layout->addWidget(bar);

  m_stack = new QStackedWidget(this);
  m_stack->setObjectName(QStringLiteral("stackedWidget"));
  layout->addWidget(m_stack, 1);

  // page 0: brands on the left, the brand's section on the right
  auto *page1 = new QWidget(m_stack);
  page1->setObjectName(QStringLiteral("page_1"));
  auto *pageLayout = new QHBoxLayout(page1);
  auto *brandColumn = new QWidget(page1);
  brandColumn->setFixedWidth(250);
  auto *brandLayout = new QVBoxLayout(brandColumn);
  brandLayout->setContentsMargins(0, 0, 0, 0);
  brandLayout->addWidget(formButton(brandColumn, "AddItems", tr("添加")));
  m_brandList = new QListView(brandColumn);
  m_brandList->setObjectName(QStringLiteral("itemsListView"));
  // Without tracking, a view gets mouse moves only while a button is held, so hover effects would
  // not follow the pointer.
  m_brandList->setMouseTracking(true);
  // The row's text is used as the key into the reply when it is clicked, so it must not be edited
  // in place.
  m_brandList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  brandLayout->addWidget(m_brandList, 1);
  pageLayout->addWidget(brandColumn);

  // The section is taller than a small laptop's window leaves the page: it
  // scrolls there rather than having its rows laid over one another.
  auto *sectionScroll = new QScrollArea(page1);
  sectionScroll->setObjectName(QStringLiteral("sectionScroll"));
  sectionScroll->setFrameShape(QFrame::NoFrame);
  // The section follows the viewport's width and is not made smaller than its minimum height;
  // beyond that the area scrolls. The page picture takes its width from here.
  sectionScroll->setWidgetResizable(true);
  // Made without a parent because setWidget below hands it to the scroll area.
  auto *section = new QWidget;
  auto *sectionLayout = new QVBoxLayout(section);
  auto *pictureRow = new QHBoxLayout;
  pictureRow->addWidget(formButton(section, "changePic", tr("更换图片")));
  auto *share = new QComboBox(section);
  share->setObjectName(QStringLiteral("comboBox"));
  share->addItems(
      {tr("信息共享到"), tr("朋友圈"), QStringLiteral("QQ"), tr("推特")});
  pictureRow->addStretch();
  pictureRow->addWidget(share);
  sectionLayout->addLayout(pictureRow);
  m_pagePic = new QLabel(section);
  m_pagePic->setObjectName(QStringLiteral("page_pic"));
  m_pagePic->setFixedHeight(kPageStripHeight);
  // its width is the section's, whatever picture it holds
  m_pagePic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The label's resize events then reach eventFilter, which redraws the page picture at the new
  // size.
  m_pagePic->installEventFilter(this);
  sectionLayout->addWidget(m_pagePic);

  auto *introRow = new QHBoxLayout;
  introRow->addWidget(titleLabel(section, tr("公司介绍")));
  introRow->addStretch();
  introRow->addWidget(formButton(section, "selectFont", tr("选择字体")));
  introRow->addWidget(formButton(section, "selectColor", tr("选择颜色")));
  m_introEdit = formButton(section, "IntroEditSave", tr("编辑"));
  introRow->addWidget(m_introEdit);
  sectionLayout->addLayout(introRow);
  m_intro = new QTextEdit(section);
  m_intro->setObjectName(QStringLiteral("lineIntro"));
  m_intro->setHtml(tr("<p>在这里填写公司的简介。</p>"));
  sectionLayout->addWidget(m_intro);

  auto *gloryRow = new QHBoxLayout;
  gloryRow->addWidget(titleLabel(section, tr("荣誉资质")));
  gloryRow->addStretch();
  gloryRow->addWidget(formButton(section, "CreateGlory", tr("新建")));
  gloryRow->addWidget(formButton(section, "DeleteGlory", tr("删除")));
  m_gloryEdit = formButton(section, "GloryEditSave", tr("编辑"));
  gloryRow->addWidget(m_gloryEdit);
  sectionLayout->addLayout(gloryRow);
  m_gloryList = new QListView(section);
  m_gloryList->setObjectName(QStringLiteral("glorylistView"));
  m_gloryList->setFixedHeight(150);
  m_gloryList->setFlow(QListView::LeftToRight);
  m_gloryList->setMouseTracking(true);
  sectionLayout->addWidget(m_gloryList);

  auto *contactRow = new QHBoxLayout;
  contactRow->addWidget(titleLabel(section, tr("联系我们")));
  contactRow->addStretch();
  contactRow->addWidget(formButton(section, "AddContact", tr("+添加")));
  m_contactEdit = formButton(section, "ContactEditSave", tr("编辑"));
  contactRow->addWidget(m_contactEdit);
  sectionLayout->addLayout(contactRow);
  auto *contact = new QGridLayout;
  m_company = contactField(section, "lineCompany");
  m_address = contactField(section, "lineAddress");
  m_phone = contactField(section, "linePhone");
  m_fax = contactField(section, "lineFax");
  m_website = contactField(section, "lineWebsit");
  m_mail = contactField(section, "lineMail");
  // The order here is the order of the grid rows: the caption goes to column 0 and the input to
  // column 1.
  const QList<QPair<QString, QLineEdit *>> fields = {
      {tr("公司名"), m_company}, {tr("  地址"), m_address},
      {tr("  电话"), m_phone},   {tr("  传真"), m_fax},
      {tr("  网址"), m_website}, {tr("  邮箱"), m_mail},
  };
  for (int i = 0; i < fields.size(); ++i) {
    contact->addWidget(new QLabel(fields.at(i).first, section), i, 0);
    contact->addWidget(fields.at(i).second, i, 1);
  }
  contact->addWidget(new QLabel(tr("官方微信："), section), 0, 2);
  m_qrCode = new QLabel(section);
  m_qrCode->setObjectName(QStringLiteral("QR_Code"));
  m_qrCode->setFixedSize(100, 100);
  // Spans rows 0 to 3 of column 3, so the 100 pixel square stands beside the first four inputs
  // instead of stretching the first row.
  contact->addWidget(m_qrCode, 0, 3, 4, 1);
  sectionLayout->addLayout(contact);
  // Called once the section has its layout. It passes ownership to the scroll area and also turns
  // on the section's background fill, so the calls that turn the fill off must stay after it.
  sectionScroll->setWidget(section);
  // the page's own grey shows through, as it did without the scroll area
  section->setAutoFillBackground(false);
  sectionScroll->viewport()->setAutoFillBackground(false);
  pageLayout->addWidget(sectionScroll, 1);
  // The order of the addWidget calls on the stack fixes the page numbers: 0 brands, 1 news, 2
  // videos. The tab slots use these numbers directly.
  m_stack->addWidget(page1);

  auto *page2 = new QWidget(m_stack);
  page2->setObjectName(QStringLiteral("page_2"));
  auto *newsLayout = new QVBoxLayout(page2);
  m_newsList = new QListView(page2);
  m_newsList->setObjectName(QStringLiteral("newslistView"));
  m_newsList->setMouseTracking(true);
  newsLayout->addWidget(m_newsList);
  m_stack->addWidget(page2);

  auto *page3 = new QWidget(m_stack);
  page3->setObjectName(QStringLiteral("page_3"));
  auto *videoLayout = new QVBoxLayout(page3);
  m_videoList = new QListView(page3);
  m_videoList->setObjectName(QStringLiteral("videodisplaylistView"));
  m_videoList->setFlow(QListView::LeftToRight);
  m_videoList->setMouseTracking(true);
  videoLayout->addWidget(m_videoList);
  m_stack->addWidget(page3);
  m_stack->setCurrentIndex(0);
}

// Puts the built-in entries into the video and news models and gives the lists their models and
// delegates. The brand list is left without a model on purpose of the flow: showReply takes that
// as the sign that it has not been filled yet.
void VXCompanyContainer::fillModels() {
  m_videoBottom.load(QStringLiteral(":/images/gridAlignBottom.png"));
  m_videoRight.load(QStringLiteral(":/images/gridAlignRight.png"));
  const QList<QPair<QString, QPixmap>> videos = {
      {tr("新品沙发展示"), m_videoBottom}, {tr("工厂生产实拍"), m_videoRight}};
  for (const auto &video : videos) {
    auto *item = new QStandardItem;
    item->setData(video.first, Qt::DecorationRole);
    item->setData(video.second, Qt::DisplayRole);
    m_videoModel->appendRow(item);
  }
  m_videoList->setModel(m_videoModel);
  m_videoList->setFont(QFont(QStringLiteral("黑体"), 8));
  m_videoList->setSpacing(10);
  m_videoList->setItemDelegate(new videodisplaydelegate(m_videoList));

  const QList<std::tuple<int, QString, QString>> news = {
      {11, QStringLiteral("2016/5"), tr("春季新品发布会圆满结束")},
      {12, QStringLiteral("2016/7"), tr("新展厅正式开放")},
  };
  for (const auto &[day, month, title] : news) {
    auto *item = new QStandardItem;
    // The standard roles serve as slots for the parts of one entry, so a reader must use the same
    // roles. QStandardItem stores EditRole and DisplayRole as one value, so the day can be read
    // under either.
    item->setData(day, Qt::EditRole);
    item->setData(month, Qt::ToolTipRole);
    item->setData(title, Qt::StatusTipRole);
    item->setData(tr("这里是新闻的正文摘要。"), Qt::WhatsThisRole);
    m_newsModel->appendRow(item);
  }
  m_newsList->setModel(m_newsModel);
  m_newsList->setSpacing(1);
  m_newsList->setItemDelegate(new newsdelegate(m_newsList));

  // Still empty here; its rows come from the photos of type 1 in fillSection.
  m_gloryList->setModel(m_gloryModel);
  m_gloryList->setSpacing(10);
  m_gloryList->setItemDelegate(new glorydelegate(m_gloryList));
}

// Changes only the look of the tabs. The slots switch the stacked page themselves, so a new way to
// change pages has to do both.
void VXCompanyContainer::chooseTab(QPushButton *chosen) {
  for (QPushButton *tab : {m_manageBrand, m_news, m_videos})
    tab->setStyleSheet(QLatin1String(tab == chosen ? kChosenTab : kOtherTab));
}

// Asks for the sections of all the brands in the setting, whatever brand is chosen; the choice
// matters only when the answer is shown.
void VXCompanyContainer::loadData() {
  const QString brands = VSetting().text(QStringLiteral("brand"));
  QNetworkReply *reply =
      VNetwork::getInstance(QLatin1String(kCardKey))
          ->getData(VCommand(QStringLiteral("load_basic_information_by_brands"))
                        .add(QStringLiteral("brands"), brands));
  // With no reply object there is nothing to wait for, and the page keeps what it shows.
  if (!reply)
    return;
  VNetwork::limitWait(reply);
  m_wait.startFor(reply);
  // Each load takes a new number. If brand A is clicked and then B, A's answer no longer holds the
  // latest number when it arrives and is dropped, so it cannot cover B's section.
  const quint64 serial = m_loads.begin();
  // the brand asked for, not the one chosen when the answer comes
  const QString brand = m_brand;
  VReply::onFinished(reply, this, [this, serial, brand](QNetworkReply *ended) {
    if (m_loads.isLatest(serial))
      loadDataDone(ended, brand);
  });
}

void VXCompanyContainer::loadDataDone(QNetworkReply *reply,
                                      const QString &brand) {
  // The reply's error state is not looked at: a body that is not a JSON object is turned away in
  // showReply.
  showReply(QString::fromUtf8(reply->readAll()), brand);
}

// Chooses the brand's section out of the reply. Text that is not a JSON object changes nothing, so
// the last section shown stays in place.
void VXCompanyContainer::showReply(const QString &text, const QString &brand) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject())
    return;
  const QVariantMap map = document.object().toVariantMap();
  qDebug() << "ROWS" << map.keys();
  // Keeping empty parts means an empty setting still gives a list with one empty string, so
  // constFirst below has an element to read. "A,B" gives two names.
  const QStringList brands = VSetting()
                                 .text(QStringLiteral("brand"))
                                 .split(QLatin1Char(','), Qt::KeepEmptyParts);
  // The list is filled by the first usable reply and then left alone; later replies would
  // otherwise append the same names again and lose the selection.
  if (!m_brandList->model()) {
    for (const QString &name : brands)
      m_brandModel->appendRow(new QStandardItem(name));
    m_brandList->setModel(m_brandModel);
  }
  // Before a brand is chosen the account's first brand is shown; the
  // maker's own brand only stands in for an account without brands.
  QString key = brand;
  if (key.isEmpty())
    key = brands.constFirst();
  if (key.isEmpty())
    key = QLatin1String(kDefaultBrand);
  // A key the reply lacks gives an empty map, and fillSection then shows its sample texts and the
  // grey plus picture.
  fillSection(map.value(key).toMap());
}

// Shows one section: contact data and introduction first, then the old pictures are removed, the
// photos are placed by type, and last the layout is brought up to date. Texts and photos are
// handled separately, so either may be missing.
void VXCompanyContainer::fillSection(const QVariantMap &section) {
  const QVariantMap information =
      section.value(QStringLiteral("information")).toMap();
  // One filled field is enough to take this branch. Fields missing from the map then become empty
  // inputs; sample texts are not mixed in with real data.
  if (!information.isEmpty()) {
    m_company->setText(
        information.value(QStringLiteral("company_name")).toString());
    m_address->setText(information.value(QStringLiteral("address")).toString());
    m_phone->setText(information.value(QStringLiteral("telephone")).toString());
    m_website->setText(information.value(QStringLiteral("website")).toString());
    m_mail->setText(information.value(QStringLiteral("email")).toString());
    m_fax->setText(information.value(QStringLiteral("fax")).toString());
    // QTextEdit::setText decides by the content whether the text is HTML or plain, so a profile
    // may come in either form.
    m_intro->setText(
        information.value(QStringLiteral("company_profile")).toString());
    const QStringList rgb = information.value(QStringLiteral("color"))
                                .toString()
                                .split(QLatin1Char(','), Qt::KeepEmptyParts);
    // "255,80,0" splits into three parts and is taken as red, green and blue. Any other number of
    // parts leaves the colour as it was; a part that is not a number counts as 0.
    if (rgb.size() == 3)
      m_introColor.setRgb(rgb.at(0).toInt(), rgb.at(1).toInt(),
                          rgb.at(2).toInt());
    const QString font = information.value(QStringLiteral("font")).toString();
    // The size is kept as text, and 12 stands in when the section gives none.
    m_fontSize = font.isEmpty() ? QStringLiteral("12") : font;
    m_intro->setStyleSheet(QStringLiteral("color:rgb(%1,%2,%3);")
                               .arg(m_introColor.red())
                               .arg(m_introColor.green())
                               .arg(m_introColor.blue()) +
                           tr("font:") + QString::number(m_fontSize.toInt()));
  } else {
    m_company->setText(tr("示例家具有限公司"));
    m_address->setText(tr("浙江省杭州市示例路 88 号"));
    m_phone->setText(QStringLiteral("0571-88880000"));
    m_fax->setText(QStringLiteral("0571-88880001"));
    m_website->setText(QStringLiteral("www.example.com"));
    m_mail->setText(QStringLiteral("service@example.com"));
    m_intro->setText(tr("我们专注于实木门窗与家具的设计和生产。"));
  }

  const QVariantList photos = section.value(QStringLiteral("photo")).toList();
  qDebug() << "photo_list" << photos.size();
  // The honours are appended below, so without this those of the brand shown before would stay in
  // front of them.
  m_gloryModel->clear();
  m_videoModel->clear();
  // a brand without its own code or page picture must not go on showing
  // the one of the brand shown before
  m_qrCode->setScaledContents(true);
  m_qrCode->setPixmap(QPixmap(QStringLiteral(":/images/plus_gray.png"))
                          .scaled(m_qrCode->size(), Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation));
  m_pagePic->clear();
  // Emptied before the height is reset: the resize that follows calls placePagePicture, which
  // would otherwise draw the old picture again.
  m_pagePicture = QPixmap();
  m_pagePic->setFixedHeight(kPageStripHeight);
  for (const QVariant &value : photos) {
    const QVariantMap photo = value.toMap();
    // A missing or non-numeric type reads as 0 and so is handled as the QR code.
    const int type = photo.value(QStringLiteral("type")).toInt();
    const QString fileUrl = photo.value(QStringLiteral("file_url")).toString();
    // Fetched before the type is looked at, so a photo of a type not shown below is fetched as
    // well.
    const QString path = fetchPicture(fileUrl);
    switch (type) {
    case 0:
      m_qrCode->setScaledContents(true);
      m_qrCode->setPixmap(QPixmap(fileUrl.isEmpty()
                                      ? QStringLiteral(":/images/plus_gray.png")
                                      : path)
                              .scaled(m_qrCode->size(), Qt::IgnoreAspectRatio,
                                      Qt::FastTransformation));
      break;
    case 1: {
      auto *item = new QStandardItem;
      // an honour is shown whole: a portrait certificate stays a portrait
      item->setData(QPixmap(path).scaled(180, 130, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation),
                    Qt::DisplayRole);
      m_gloryModel->appendRow(item);
      update();
      break;
    }
    case 2:
      // If a section has several photos of this type, each replaces the one before and the last
      // one stays.
      m_pagePicture = QPixmap(path);
      placePagePicture();
      break;
    default:
      break;
    }
  }
  // the rows under the strip move with its new height now, not at some
  // later turn of the event loop: until then they would lie over it
  if (QLayout *rows = m_pagePic->parentWidget()->layout()) {
    // Drops the layout's cached sizes; without it the minimum asked for below could still be based
    // on the strip's former height.
    rows->invalidate();
    QWidget *section = m_pagePic->parentWidget();
    const int needed = rows->totalMinimumSize().height();
    // Only ever grows the section here: at 700 pixels with 860 needed it becomes 860, while at 900
    // it stays. Activating the layout then places the rows within that height.
    if (section->height() < needed)
      section->resize(section->width(), needed);
    rows->activate();
  }
}

// The page picture's strip takes the picture's own shape at the section's
// width, so the picture shows whole (the caption at its foot included) and
// the row below starts under it; a picture too tall or too flat for that is
// fitted whole into the bounded strip.
void VXCompanyContainer::placePagePicture() {
  // Happens when the brand has no page picture or its file could not be read; the strip stays
  // empty at the height it has.
  if (m_pagePicture.isNull())
    return;
  const int width = m_pagePic->width();
  // A label without width has no shape to work out yet; the resize event that gives it one leads
  // back here.
  if (width <= 0)
    return;
  // At a width of 900, a picture of 1800 by 600 gives 300. One of 600 by 800 would give 1200 and
  // is held to 480, and one of 2000 by 100 would give 45 and is raised to 120.
  const int height =
      qBound(kPageStripLeast,
             qRound(double(width) * m_pagePicture.height() /
                    qMax(1, m_pagePicture.width())),
             kPageStripMost);
  if (m_pagePic->height() != height) {
    // drawn when the strip has its new height
    m_pagePic->setFixedHeight(height);
    // The new height causes a resize event, and eventFilter calls this method again. The height
    // depends only on the width and the picture, so at the same width the second pass finds it
    // equal and draws.
    return;
  }
  // The canvas has the label's exact size and starts transparent, so where a bounded strip leaves
  // room beside the fitted picture the background shows through.
  QPixmap shown(m_pagePic->size());
  shown.fill(Qt::transparent);
  QPainter painter(&shown);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  PictureBox::drawFitted(&painter, shown.rect(), m_pagePicture);
  // The painter has to release the pixmap before the label takes a copy of it.
  painter.end();
  // The label ignores its picture's width and has a fixed height, so setting the pixmap does not
  // resize it and start another round.
  m_pagePic->setPixmap(shown);
}

// The label already has its new size when this event arrives, so placePagePicture can measure it.
// The event is passed on, not consumed.
bool VXCompanyContainer::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_pagePic && event->type() == QEvent::Resize)
    placePagePicture();
  return QWidget::eventFilter(watched, event);
}

// Returns the cache path for a picture, downloading it first when needed. The path comes back even
// if no readable picture lies there, so a caller may get a null pixmap from it.
QString VXCompanyContainer::fetchPicture(const QString &fileUrl) {
  const QString path = PhotoManager::cachePathForUrl(fileUrl);
  // A cached file counts only if it can be decoded as a picture; a damaged one is fetched again.
  // An empty address, or one made of just two single quotes, has nothing to download.
  if (!QPixmap(path).isNull() || fileUrl.isEmpty() ||
      fileUrl == QLatin1String("''"))
    return path;
  // "img/a.png" becomes the server root, a slash and "img/a.png"; a full address is used
  // unchanged.
  const QString url = isAbsoluteUrl(fileUrl)
                          ? fileUrl
                          : VNetwork::getInstance(QLatin1String(kCardKey))
                                    ->getServerRootPath() +
                                QLatin1Char('/') + fileUrl;
  HttpFile file;
  file.downloadToFile(url, path, QString());
  return path;
}

// The flag tells what the next press does: true shows the save caption, false the edit caption.
// The flags start as true, so the first press turns 编辑 into 保存 and the second turns it back.
void VXCompanyContainer::toggle(QPushButton *button, bool &flag) {
  button->setText(flag ? tr("保存") : tr("编辑"));
  flag = !flag;
}

void VXCompanyContainer::doManageBrand() {
  m_stack->setCurrentIndex(0);
  chooseTab(m_manageBrand);
}

void VXCompanyContainer::doNews() {
  m_stack->setCurrentIndex(1);
  chooseTab(m_news);
}

void VXCompanyContainer::doVideoDisplay() {
  m_stack->setCurrentIndex(2);
  chooseTab(m_videos);
}

// The name is stored before loading because loadData copies it for the answer. A click on the
// brand already shown loads again.
void VXCompanyContainer::doListViewSelect(const QModelIndex &index) {
  m_brand = index.data(Qt::DisplayRole).toString();
  loadData();
}

void VXCompanyContainer::doIntro() { toggle(m_introEdit, m_introEditing); }

void VXCompanyContainer::doGlory() { toggle(m_gloryEdit, m_gloryEditing); }

void VXCompanyContainer::doContact() {
  toggle(m_contactEdit, m_contactEditing);
}

void VXCompanyContainer::doCrtGlory() {}

void VXCompanyContainer::doDltGlory() {}

void VXCompanyContainer::changePagePic() {}
