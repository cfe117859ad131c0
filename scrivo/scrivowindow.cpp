/*
 * Edits a category's page as rich text and publishes it. Loading asks the server for the HTML,
 * fetches its web pictures into a local folder, points the page at those files and shows it once
 * the last picture has settled. Publishing goes the other way: local paths in the document's HTML
 * become public addresses, the user's own pictures are uploaded, other local ones are taken out,
 * and the result is posted. m_publishedPictures and m_ownPictures carry what is known about each
 * file from one step to the other, and m_load tells replies for the current page from late ones.
 */
#include "scrivowindow.h"

#include "imagesizedialog.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "pageedit.h"
#include "renamedialog.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocumentWriter>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineView>

namespace {

const char kEndpoint[] = "CompanyIntroduction";

// May be null; the callers check for that before they use it.
Fendal::VNetwork *endpoint() {
  return Fendal::VNetwork::getInstance(QLatin1String(kEndpoint));
}

// A picture tag as this editor writes it: the source, then the width.
const QRegularExpression &pictureTag() {
  // With the greediness inverted, both wildcards take the shortest match, so two picture tags on
  // one line give two sources instead of one long one.
  static const QRegularExpression tag(
      QStringLiteral("<img src=\"(.*)\" width.+>"),
      QRegularExpression::InvertedGreedinessOption);
  return tag;
}

QString attributeText(QString value);

// The picture addresses of a page, as the addresses they stand for.
QStringList pictureSources(const QString &html) {
  // One entry per tag, repeats included; m_pendingImages is filled from this list and counts on
  // one settled download for each entry.
  QStringList sources;
  QRegularExpressionMatchIterator it = pictureTag().globalMatch(html);
  while (it.hasNext())
    sources << attributeText(it.next().captured(1));
  return sources;
}

// Any picture tag of the document's own HTML, whatever its attributes: its
// writer quotes every value and escapes the quotes inside.
const QRegularExpression &documentPictureTag() {
  // Capture 0 is the whole tag and capture 1 the source as written; uploadPageImages replaces one
  // or the other. Since the writer escapes ">" inside values, the first ">" really ends the tag.
  static const QRegularExpression tag(
      QStringLiteral("<img\\b[^>]*\\bsrc=\"([^\"]*)\"[^>]*>"));
  return tag;
}

// An attribute value of the document's HTML as the text it stands for.
QString attributeText(QString value) {
  value.replace(QLatin1String("&quot;"), QLatin1String("\""));
  value.replace(QLatin1String("&lt;"), QLatin1String("<"));
  value.replace(QLatin1String("&gt;"), QLatin1String(">"));
  // The ampersand must come last. A text that reads "&lt;" is stored as "&amp;lt;"; undoing the
  // ampersand first would turn it into "<".
  value.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return value;
}

// Only pictures on the web are fetched: a page must not make the editor
// read the user's disk.
bool isWebSource(const QString &source) {
  // QUrl gives the scheme in lower case, so "HTTP" passes as well.
  const QString scheme = QUrl(source).scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A file of this computer: a path, a "file:" address or a drive letter.
bool isLocalSource(const QString &source) {
  // "C:/a.png" parses with the scheme "c", hence the length test. A "data:" picture is neither
  // local nor on the web and stays in the page as written.
  const QString scheme = QUrl(source).scheme();
  return scheme.isEmpty() || scheme.size() == 1 ||
         scheme == QLatin1String("file");
}

QPixmap swatch(const QColor &color) {
  QPixmap pix(16, 16);
  pix.fill(color);
  return pix;
}

} // namespace

// The order matters: the server address must be set before the first download, setupForm makes the
// toolbar that setupTextActions fills, and fontChanged needs the boxes made there.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
  initNetwork();
  setupFileActions();
  setupForm();
  setupTextActions();

  connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this,
          &MainWindow::currentCharFormatChanged);
  connect(m_textEdit, &QTextEdit::cursorPositionChanged, this,
          &MainWindow::currentPositionChanged);
  connect(m_textEdit, &PageEdit::imagePasted, this,
          &MainWindow::insertPastedImage);
  connect(m_textEdit, &PageEdit::pictureFilePasted, this,
          [this](const QString &path) { insertPicture(path, QImage(path)); });

  QFont textFont(QStringLiteral("Helvetica"));
  textFont.setStyleHint(QFont::SansSerif);
  m_textEdit->setFont(textFont);
  fontChanged(m_textEdit->font());

  // Must exist before downloadText, whose picture requests go through it. The category box already
  // stands on its first entry, so that page is loaded at start.
  m_networkManager = new QNetworkAccessManager(this);
  downloadText(m_categoryBox->currentText());
}

MainWindow::~MainWindow() = default;

QTextEdit *MainWindow::textEdit() const { return m_textEdit; }

// Runs after the constructor has begun loading the first page. That does no harm to the prefix,
// which is read only when uploadImage builds a key.
void MainWindow::setArguments(const QString &folderPrefix,
                              const QString &second) {
  m_folderPrefix = folderPrefix;
  m_secondArgument = second;
}

// Names the folder without creating it; whoever writes a file there calls mkpath first.
QString MainWindow::imageFolder() {
  return Fendal::VPaths::childPath(Fendal::VPaths::dataDir(),
                                   QStringLiteral("editorpath"));
}

void MainWindow::initNetwork() {
  const Fendal::VSetting setting;
  // The parts are joined with no separator, so the settings must bring their own slashes: "h/" and
  // "v1" give "h/v1/?r=appVomix2/index".
  const QString url = setting.text(QStringLiteral("host")) +
                      setting.text(QStringLiteral("programe_version")) +
                      QStringLiteral("/?r=appVomix2/index");
  if (Fendal::VNetwork *network = endpoint())
    network->setServerUrl(url);
}

void MainWindow::setupFileActions() {
  QToolBar *tb = new QToolBar(this);
  addToolBar(Qt::TopToolBarArea, tb);
  // The break puts the formatting toolbar, added later by setupForm, on a row of its own below
  // this one.
  addToolBarBreak(Qt::TopToolBarArea);
  m_actionOpen = tb->addAction(QStringLiteral("打开"));
  connect(m_actionOpen, &QAction::triggered, this, &MainWindow::open);
  m_actionSave = tb->addAction(QStringLiteral("保存"));
  connect(m_actionSave, &QAction::triggered, this, &MainWindow::save);
  m_actionUpload = tb->addAction(QStringLiteral("上传"));
  connect(m_actionUpload, &QAction::triggered, this, &MainWindow::upload);
}

void MainWindow::setupForm() {
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("MainWindow"));
  resize(1104, 540);
  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralWidget"));
  auto *grid = new QGridLayout(central);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(6);
  grid->setContentsMargins(11, 11, 11, 11);
  m_textEdit = new PageEdit(central);
  m_textEdit->setObjectName(QStringLiteral("textEdit"));
  QFont font;
  font.setPointSize(13);
  font.setWeight(QFont::Normal);
  m_textEdit->setFont(font);
  grid->addWidget(m_textEdit, 0, 0, 1, 1);
  setCentralWidget(central);
  auto *menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("menuBar"));
  menu->setGeometry(QRect(0, 0, 1104, 23));
  setMenuBar(menu);
  m_mainToolBar = new QToolBar(this);
  m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
  addToolBar(Qt::TopToolBarArea, m_mainToolBar);
  auto *status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("statusBar"));
  setStatusBar(status);
  setWindowTitle(QStringLiteral("编辑器"));
}

void MainWindow::setupTextActions() {
  m_categoryBox = new QComboBox(this);
  // These texts are sent to the server as the page's type. RenameDialog offers the same three for
  // publishing.
  m_categoryBox->addItems({QStringLiteral("Korvan简介"),
                           QStringLiteral("企业历程"),
                           QStringLiteral("员工天地")});
  m_mainToolBar->addWidget(m_categoryBox);
  // connected after filling, so filling loads nothing
  connect(m_categoryBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
          this, &MainWindow::changeContent);

  m_familyBox = new QFontComboBox(m_mainToolBar);
  m_mainToolBar->addWidget(m_familyBox);
  // textActivated fires only when the user picks an entry. fontChanged also moves this box, and
  // with a signal for every index change the cursor's movement would write formats back into the
  // text.
  connect(m_familyBox, &QComboBox::textActivated, this,
          &MainWindow::setTextFamily);

  m_sizeBox = new QComboBox(m_mainToolBar);
  m_mainToolBar->addWidget(m_sizeBox);
  const QList<int> sizes = QFontDatabase::standardSizes();
  for (int size : sizes)
    m_sizeBox->addItem(QString::number(size));
  // The items were added in the order of the list, so its index is the item's index. A font size
  // that is not in the list gives -1 and leaves the box blank.
  m_sizeBox->setCurrentIndex(sizes.indexOf(QApplication::font().pointSize()));
  connect(m_sizeBox, &QComboBox::textActivated, this, &MainWindow::setTextSize);
  m_mainToolBar->addSeparator();

  auto checkable = [this](const QString &text, const QKeySequence &key) {
    auto *action = new QAction(text, this);
    action->setShortcut(key);
    action->setCheckable(true);
    return action;
  };
  m_actionBold = checkable(QStringLiteral("粗体"), Qt::CTRL + Qt::Key_B);
  // Connected to triggered and not toggled, because fontChanged calls setChecked to mirror the
  // cursor's format and that must not format the selection.
  connect(m_actionBold, &QAction::triggered, this, &MainWindow::setTextBold);
  m_mainToolBar->addAction(m_actionBold);
  m_actionItalic = checkable(QStringLiteral("斜体"), Qt::CTRL + Qt::Key_I);
  connect(m_actionItalic, &QAction::triggered, this,
          &MainWindow::setTextItalic);
  m_mainToolBar->addAction(m_actionItalic);
  m_actionUnderline = checkable(QStringLiteral("下划线"), Qt::CTRL + Qt::Key_U);
  connect(m_actionUnderline, &QAction::triggered, this,
          &MainWindow::setTextUnderline);
  m_mainToolBar->addAction(m_actionUnderline);

  m_mainToolBar->addWidget(new QLabel(QStringLiteral("前景色"), this));
  m_actionTextColor =
      new QAction(QIcon(swatch(Qt::black)), QStringLiteral("前景色"), this);
  connect(m_actionTextColor, &QAction::triggered, this,
          &MainWindow::setTextColor);
  m_mainToolBar->addAction(m_actionTextColor);
  m_mainToolBar->addWidget(new QLabel(QStringLiteral("背景色"), this));
  m_actionBackground =
      new QAction(QIcon(swatch(Qt::white)), QStringLiteral("背景色"), this);
  connect(m_actionBackground, &QAction::triggered, this,
          &MainWindow::setBackgroundColor);
  m_mainToolBar->addAction(m_actionBackground);
  m_mainToolBar->addSeparator();

  m_actionLeft = checkable(QStringLiteral("居左"), Qt::CTRL + Qt::Key_L);
  m_actionRight = checkable(QStringLiteral("居右"), Qt::CTRL + Qt::Key_R);
  m_actionCenter = checkable(QStringLiteral("居中"), Qt::CTRL + Qt::Key_C);
  m_actionJustify = checkable(QStringLiteral("两端对齐"), Qt::CTRL + Qt::Key_J);
  m_alignGroup = new QActionGroup(this);
  // Being exclusive, the group unchecks the old button when currentPositionChanged checks another;
  // setChecked does not emit triggered, so the text is not realigned by it.
  m_alignGroup->setExclusive(true);
  m_alignGroup->addAction(m_actionLeft);
  m_alignGroup->addAction(m_actionCenter);
  m_alignGroup->addAction(m_actionRight);
  m_alignGroup->addAction(m_actionJustify);
  connect(m_alignGroup, &QActionGroup::triggered, this,
          &MainWindow::setTextAlignment);
  m_mainToolBar->addActions(m_alignGroup->actions());

  m_actionImage = new QAction(QStringLiteral("图片"), this);
  connect(m_actionImage, &QAction::triggered, this, &MainWindow::insertImage);
  m_mainToolBar->addAction(m_actionImage);
  m_actionHr = new QAction(QStringLiteral("水平线"), this);
  connect(m_actionHr, &QAction::triggered, this, &MainWindow::insertHr);
  m_mainToolBar->addAction(m_actionHr);
}

// --- page loading ---------------------------------------------------------

void MainWindow::changeContent(int index) {
  downloadText(m_categoryBox->itemText(index));
}

// Asks for the page of a category and waits for the text. With pictures to fetch, the editor keeps
// its former content until pictureSettled has seen the last of them; without any, the page is
// shown at once.
bool MainWindow::downloadText(const QString &type) {
  statusBar()->showMessage(QStringLiteral("正在下载"));
  Fendal::VNetwork *network = endpoint();
  const QString reply =
      network
          ? network->runCmd(Fendal::VCommand(QStringLiteral("getIntroduction"))
                                .add(QStringLiteral("type"), type))
          : QString();
  // A refusal returns before anything is reset, so the page on screen, its picture records and its
  // running downloads stay valid.
  if (reply == QLatin1String("no")) {
    QMessageBox::warning(this, QString(), QStringLiteral("下载失败"));
    return true;
  }
  // A new page: pictures still on their way for an earlier one are dropped,
  // and what was inserted into the last one is not this page's.
  ++m_load;
  m_ownPictures.clear();
  m_publishedPictures.clear();
  m_pendingImages.clear();
  for (const QString &source : pictureSources(reply)) {
    if (isWebSource(source))
      m_pendingImages << source;
  }
  // Set before the downloads start, as each finished picture rewrites its address in here.
  m_pageHtml = reply;
  qDebug().noquote() << reply;
  if (m_pendingImages.isEmpty())
    m_textEdit->setHtml(reply);
  // Loops over a copy because downloadImage can settle a picture at once, which removes it from
  // m_pendingImages during the loop.
  const QStringList urls = m_pendingImages;
  for (const QString &url : urls)
    downloadImage(url);
  return true;
}

// Fetches one picture without waiting for it. Each call must end in one pictureSettled for its
// load, or the page would never be shown.
void MainWindow::downloadImage(const QString &url) {
  // The value is kept with the request, so the reply can be matched to the page that asked for it.
  const int load = m_load;
  if (!isWebSource(url)) {
    qDebug().noquote() << "picture not fetched:" << url;
    pictureSettled(load, url);
    return;
  }
  // Every picture its own file: two addresses ending in one name do not
  // share it, and the name cannot leave the folder.
  QString name = url.section(QLatin1Char('/'), -1);
  // The query is cut off and a serial put in front: an address ending in "a.png?v=2" becomes
  // "7_a.png" when the serial reaches 7.
  name = QString::number(++m_pictureSerial) + QLatin1Char('_') +
         name.section(QLatin1Char('?'), 0, 0);
  const QString localPath = Fendal::VPaths::childPath(imageFolder(), name);
  QNetworkReply *reply = m_networkManager->get(QNetworkRequest(QUrl(url)));
  Fendal::VNetwork::limitWait(reply);
  Fendal::VReply::onFinished(
      reply, this, [this, load, url, localPath](QNetworkReply *ended) {
        downloadImageDone(ended, load, url, localPath);
      });
}

void MainWindow::downloadImageDone(QNetworkReply *reply, int load,
                                   const QString &url,
                                   const QString &localPath) {
  // The page has been replaced meanwhile. Its pending list is gone too, so there is nothing left
  // to settle.
  if (load != m_load)
    return;
  // A network error and an empty answer are treated alike: nothing is stored and the page keeps
  // the web address.
  const QByteArray body = reply->error() == QNetworkReply::NoError
                              ? reply->readAll()
                              : QByteArray();
  QDir().mkpath(imageFolder());
  QFile file(localPath);
  if (body.isEmpty() ||
      !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qDebug().noquote() << "picture not stored:" << url;
    pictureSettled(load, url);
    return;
  }
  file.write(body);
  // Closed before the page can be shown, so that the document finds the complete file when it
  // loads the picture.
  file.close();
  // on the web already: a publish names it by its address again
  m_publishedPictures.insert(localPath, url);
  // the page names it as HTML does, escaped, or as it was sent
  m_pageHtml.replace(url.toHtmlEscaped(), localPath);
  // In an address with "&" the page normally holds the escaped form, which the line before has
  // replaced; this one catches a page that wrote it raw. Both replace every occurrence, so a
  // picture used twice is rewritten by its first download.
  m_pageHtml.replace(url, localPath);
  qDebug().noquote() << m_pageHtml;
  // Comes after the rewriting, since settling the last picture hands m_pageHtml to the editor.
  pictureSettled(load, url);
  statusBar()->showMessage(QStringLiteral("下载完成"));
}

// Takes one entry off the pending list, whether the picture arrived or failed, and shows the page
// when the list is empty. An address used twice is listed twice and removed once per download, so
// the page waits for both.
void MainWindow::pictureSettled(int load, const QString &url) {
  // A failed picture leaves its address in the page, which still shows.
  if (load != m_load || !m_pendingImages.removeOne(url))
    return;
  if (m_pendingImages.isEmpty())
    m_textEdit->setHtml(m_pageHtml);
}

// --- formatting -----------------------------------------------------------

void MainWindow::mergeFormatOnSelection(const QTextCharFormat &format) {
  QTextCursor cursor = m_textEdit->textCursor();
  if (!cursor.hasSelection())
    return;
  cursor.mergeCharFormat(format);
  m_textEdit->mergeCurrentCharFormat(format);
}

void MainWindow::setTextBold() {
  QTextCharFormat fmt;
  // A triggered checkable action has already switched, so isChecked() is the state the user wants
  // now.
  fmt.setFontWeight(m_actionBold->isChecked() ? QFont::Bold : QFont::Normal);
  mergeFormatOnSelection(fmt);
}

void MainWindow::setTextItalic() {
  QTextCharFormat fmt;
  fmt.setFontItalic(m_actionItalic->isChecked());
  mergeFormatOnSelection(fmt);
}

void MainWindow::setTextUnderline() {
  QTextCharFormat fmt;
  fmt.setFontUnderline(m_actionUnderline->isChecked());
  mergeFormatOnSelection(fmt);
}

void MainWindow::setTextColor() {
  const QColor color =
      QColorDialog::getColor(m_textEdit->textColor(), this, QString());
  // A cancelled colour dialog returns an invalid colour.
  if (!color.isValid())
    return;
  QTextCharFormat fmt;
  fmt.setForeground(color);
  mergeFormatOnSelection(fmt);
  colorChanged(color);
}

void MainWindow::setBackgroundColor() {
  // The colour belongs to the root frame and so to the whole page, whatever is selected.
  QTextFrame *root = m_textEdit->document()->rootFrame();
  const QColor color = QColorDialog::getColor(
      root->frameFormat().background().color(), this, QString());
  if (!color.isValid())
    return;
  QTextFrameFormat fmt;
  fmt.setBackground(color);
  root->setFrameFormat(fmt);
  m_actionBackground->setIcon(QIcon(swatch(color)));
}

// Works on the paragraph at the cursor, or on those the selection touches; unlike the character
// formats it needs no selection.
void MainWindow::setTextAlignment(QAction *action) {
  if (action == m_actionLeft)
    m_textEdit->setAlignment(Qt::AlignLeft);
  else if (action == m_actionCenter)
    m_textEdit->setAlignment(Qt::AlignCenter);
  else if (action == m_actionRight)
    m_textEdit->setAlignment(Qt::AlignRight);
  else if (action == m_actionJustify)
    m_textEdit->setAlignment(Qt::AlignJustify);
}

void MainWindow::setTextFamily(const QString &family) {
  QTextCharFormat fmt;
  fmt.setFontFamily(family);
  mergeFormatOnSelection(fmt);
}

void MainWindow::setTextSize(const QString &size) {
  const qreal pointSize = size.toDouble();
  // Text that is no number converts to 0 and is dropped here, as a point size must be positive.
  if (pointSize <= 0)
    return;
  QTextCharFormat fmt;
  fmt.setFontPointSize(pointSize);
  mergeFormatOnSelection(fmt);
}

// Brings the toolbar in line with the format at the cursor. It only updates boxes, buttons and the
// swatch, so it does not feed back into the text.
void MainWindow::currentCharFormatChanged(const QTextCharFormat &format) {
  fontChanged(format.font());
  colorChanged(format.foreground().color());
}

void MainWindow::currentPositionChanged() {
  const Qt::Alignment align = m_textEdit->alignment();
  // Compares the complete value; an alignment with further flags matches no branch and leaves the
  // buttons as they were.
  if (align == Qt::AlignLeft)
    m_actionLeft->setChecked(true);
  else if (align == Qt::AlignRight)
    m_actionRight->setChecked(true);
  else if (align == Qt::AlignJustify)
    m_actionJustify->setChecked(true);
  else if (align == Qt::AlignCenter)
    m_actionCenter->setChecked(true);
}

void MainWindow::fontChanged(const QFont &font) {
  // QFontInfo names the family really in use, so when the asked-for font is not installed the box
  // shows its substitute. A family not in the list clears the box.
  m_familyBox->setCurrentIndex(m_familyBox->findText(
      QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  // 12.0 is printed as "12" and finds its entry; 10.5 finds none among the whole sizes and leaves
  // the box blank.
  m_sizeBox->setCurrentIndex(
      m_sizeBox->findText(QString::number(font.pointSizeF())));
  // Anything heavier than Medium counts as bold, so a DemiBold font checks the button too.
  m_actionBold->setChecked(font.weight() > QFont::Medium);
  m_actionItalic->setChecked(font.style() != QFont::StyleNormal);
  m_actionUnderline->setChecked(font.underline());
}

void MainWindow::colorChanged(const QColor &color) {
  m_actionTextColor->setIcon(QIcon(swatch(color)));
}

void MainWindow::insertImage() {
  // No filter is set, so any file can be chosen; one that is no picture loads as a null image and
  // insertPicture turns it down.
  const QString path =
      QFileDialog::getOpenFileName(nullptr, QString(), QString(), QString());
  if (path.isEmpty())
    return;
  insertPicture(path, QImage(path));
}

// The one way for a chosen, dropped or pasted picture to enter the page. Returns false, with the
// page unchanged, for an unreadable image or a cancelled size dialog; insertPastedImage relies on
// that to clean up.
bool MainWindow::insertPicture(const QString &path, const QImage &image) {
  if (image.isNull())
    return false;
  ImageSizeDialog dialog(image.size());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Only the display size goes into the tag; the file itself is not scaled.
  const QSize size = dialog.imageSize();
  m_textEdit->textCursor().insertHtml(
      QStringLiteral("<div> <img src=\"%1\" width=\"%2\" height=\"%3\"> </div>")
          .arg(path.toHtmlEscaped())
          .arg(size.width())
          .arg(size.height()));
  // the user chose it: it may go to the picture store
  m_ownPictures.insert(path);
  return true;
}

void MainWindow::insertPastedImage(const QImage &image) {
  // a pasted picture is a file of the editor's own until the page goes up
  QDir().mkpath(imageFolder());
  // The serial, shared with downloadImage, separates the pictures of this window, and the time
  // separates them from files left by earlier runs.
  const QString path = Fendal::VPaths::childPath(
      imageFolder(), QString::number(++m_pictureSerial) +
                         QStringLiteral("_pasted_") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         QStringLiteral(".png"));
  if (!image.save(path, "PNG")) {
    statusBar()->showMessage(QStringLiteral("图片保存失败"));
    return;
  }
  // Nothing in the page refers to the file if the insertion was called off, so it is removed
  // again.
  if (!insertPicture(path, image))
    QFile::remove(path);
}

void MainWindow::insertHr() {
  QTextCursor cursor = m_textEdit->textCursor();
  cursor.insertText(QStringLiteral("\n"));
  // The line break has split the paragraph and left the cursor at the start of the new one. Going
  // back by one puts the rule between the two: from position 5 the break moves the cursor to 6,
  // and the rule goes in at 5.
  cursor.setPosition(cursor.anchor() - 1);
  cursor.insertHtml(QStringLiteral("<div> <hr /> </div>"));
}

void MainWindow::open() {
  QFileDialog dialog(this, QStringLiteral("打开文件"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setMimeTypeFilters({QStringLiteral("text/html")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  QFile file(dialog.selectedFiles().constFirst());
  // Returns before the picture records are cleared, so a file that cannot be read leaves the
  // current page as it was, ready to publish.
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    return;
  const QByteArray data = file.readAll();
  // a page of its own: what was inserted into the last one is not in it
  m_ownPictures.clear();
  m_publishedPictures.clear();
  // Uses the charset the file itself declares, or ISO-8859-1 if it declares none. That decoding
  // serves the rich text test and HTML; plain text is decoded again below with the system's codec.
  const QString text =
      QTextCodec::codecForHtml(data, QTextCodec::codecForName("ISO-8859-1"))
          ->toUnicode(data);
  if (Qt::mightBeRichText(text))
    m_textEdit->setHtml(text);
  else
    m_textEdit->setPlainText(QTextCodec::codecForLocale()->toUnicode(data));
}

void MainWindow::save() {
  QFileDialog dialog(this, QStringLiteral("另存为"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setMimeTypeFilters({QStringLiteral("text/html")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString path = dialog.selectedFiles().constFirst();
  if (path.isEmpty())
    return;
  // No format is set, so the writer goes by the suffix of the file name. A suffix it does not
  // support makes write() return false, which is reported as a failed save.
  QTextDocumentWriter writer(path);
  const bool saved = writer.write(m_textEdit->document());
  statusBar()->showMessage(saved ? QStringLiteral("保存成功")
                                 : QStringLiteral("保存失败"));
}

// --- publishing -----------------------------------------------------------

void MainWindow::upload() {
  RenameDialog dialog;
  if (dialog.exec() != QDialog::Accepted)
    return;
  QStringList held;
  QString html = uploadPageImages(&held);
  // Empty means a picture could not be uploaded; uploadImage has already put that in the status
  // bar.
  if (html.isEmpty())
    return;
  if (!held.isEmpty())
    QMessageBox::information(
        this, QString(),
        QStringLiteral("以下图片不是在编辑器中插入的，没有上传，也不随页面发布：\n") +
            held.join(QLatin1Char('\n')));
  addCharsetMeta(html);
  uploadText(dialog.selectedType(), html);
}

// Returns the page's HTML with public picture addresses, or an empty string as soon as one upload
// fails. The document in the editor is not changed; it goes on using the local files.
QString MainWindow::uploadPageImages(QStringList *held) {
  QString html = m_textEdit->document()->toHtml();
  struct Edit {
    int start;
    int length;
    QString text;
  };
  // Collected against the unchanged HTML and applied after the loop, because the match positions
  // refer to that text.
  QList<Edit> edits;
  QMap<QString, QString> uploaded; // source as written -> public address
  QStringList kept;
  QRegularExpressionMatchIterator it = documentPictureTag().globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch tag = it.next();
    const QString written = tag.captured(1);
    // The picture records hold plain paths, so the lookup needs the unescaped source; "a&b.png"
    // would not be found in its written form.
    const QString source = attributeText(written);
    // a picture already on the web (its download failed) or written into
    // the page stays as it is
    if (!isLocalSource(source))
      continue;
    // fetched with the page, or uploaded by an earlier publish: no new copy
    const auto published = m_publishedPictures.constFind(source);
    if (published != m_publishedPictures.constEnd()) {
      edits << Edit{tag.capturedStart(1), tag.capturedLength(1),
                    published.value().toHtmlEscaped()};
      continue;
    }
    // Only what the user put into this page goes up: a page may name any
    // file of this computer. Another one is left alone and not published
    // either.
    if (!m_ownPictures.contains(source)) {
      // Several tags may name the same file, but the user is told of it once.
      if (!kept.contains(source))
        kept << source;
      // Removes the complete tag, so the published page does not reveal the local path.
      edits << Edit{tag.capturedStart(0), tag.capturedLength(0), QString()};
      continue;
    }
    if (!uploaded.contains(written)) {
      qDebug().noquote() << source;
      QString url;
      if (!uploadImage(source, url))
        return QString();
      qDebug().noquote() << url;
      uploaded.insert(written, url.toHtmlEscaped());
      // Recorded right away: a second tag for this file reuses the address, and so does a new
      // attempt after a later picture has failed.
      m_publishedPictures.insert(source, url);
    }
    edits << Edit{tag.capturedStart(1), tag.capturedLength(1),
                  uploaded.value(written)};
  }
  // from the last, so the places of the earlier ones stay
  for (int i = edits.size() - 1; i >= 0; --i)
    html.replace(edits.at(i).start, edits.at(i).length, edits.at(i).text);
  if (held)
    *held = kept;
  return html;
}

// Sends one file to the picture store and waits for the result. url is filled in before the
// transfer, so it is only good for use when the call returns true.
bool MainWindow::uploadImage(const QString &localPath, QString &url) {
  statusBar()->showMessage(QStringLiteral("正在上传..."));
  ObjectStoreClient client(ObjectStoreSettings::regionConfig());
  // the transfer waits quietly, so the window keeps painting meanwhile
  client.setTimeout(Fendal::VNetwork::commandTimeout());
  // the serial keeps two pictures of one name in one second apart, also
  // when two windows of this program upload them
  static QAtomicInt uploads;
  // With the prefix "a", the third upload of x.png gives "a/introduction/", the time, then
  // "_3_x.png". The counter returns its old value, hence the + 1.
  const QString key =
      m_folderPrefix + QStringLiteral("/introduction/") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
      QLatin1Char('_') + QString::number(uploads.fetchAndAddRelaxed(1) + 1) +
      QLatin1Char('_') +
      QFileInfo(localPath).fileName();
  url = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key;
  // The signature holds for 120 seconds and for PUT, the method the transfer below uses.
  const qint64 expires = QDateTime::currentSecsSinceEpoch() + 120;
  const QString signedUrl =
      client.signedUrl(ObjectStoreSettings::bucket(), key, expires, "PUT");
  const ObjectStoreStatus status =
      client.putObjectFromFileBySignedUrl(signedUrl, localPath);
  if (!status.isOk())
    qDebug().noquote() << "upload failed:" << status.code << status.errorCode
                       << status.errorMessage;
  statusBar()->showMessage(status.isOk() ? QStringLiteral("上传完成")
                                         : QStringLiteral("上传失败"));
  return status.isOk();
}

// Declares the encoding uploadText uses for the body. The tag goes right behind the first head
// tag; HTML without one is left unchanged.
void MainWindow::addCharsetMeta(QString &html) {
  const QString head = QStringLiteral("<head>");
  const int at = html.indexOf(head);
  if (at >= 0)
    html.insert(at + head.size(), QStringLiteral("<meta charset=\"UTF-8\">"));
}

// Returns true once the request is handed over, not when the page is stored; the server's verdict
// arrives in uploadFinished.
bool MainWindow::uploadText(const QString &type, const QString &html) {
  // encoded, so "&", "+" and "%" of the page reach the server unchanged
  QByteArray body = QByteArrayLiteral("html=") +
                    Fendal::VCommand::encodeFormValue(html.toUtf8());
  Fendal::VNetwork *network = endpoint();
  QNetworkReply *reply =
      network ? network->postData(
                    Fendal::VCommand(QStringLiteral("uploadIntroduction"))
                        .add(QStringLiteral("type"), type),
                    body)
              : nullptr;
  statusBar()->showMessage(QStringLiteral("正在上传..."));
  if (reply) {
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, &MainWindow::uploadFinished);
  }
  return true;
}

void MainWindow::uploadFinished(QNetworkReply *reply) {
  const QString text = QString::fromUtf8(reply->readAll());
  qDebug().noquote() << text;
  // Only the exact answer "yes" counts as success. An empty body, as after a broken connection, is
  // therefore shown as a failure.
  statusBar()->showMessage(text == QLatin1String("yes")
                               ? QStringLiteral("上传文件成功!")
                               : QStringLiteral("上传文件失败!"));
}

// Shows the page as the server holds it for the selected category, so edits not yet published do
// not appear.
void MainWindow::preview() {
  if (!m_previewView) {
    // Made on first use and kept for later previews. The main window owns it, and the Window flag
    // still gives it a frame of its own.
    m_previewView = new QWebEngineView(this);
    m_previewView->setWindowFlags(Qt::Window);
  }
  Fendal::VNetwork *network = endpoint();
  const QString html =
      network
          ? network->runCmd(
                Fendal::VCommand(QStringLiteral("getIntroduction"))
                    .add(QStringLiteral("type"), m_categoryBox->currentText()))
          : QString();
  m_previewView->setHtml(html, QUrl());
  m_previewView->show();
}
