#ifndef SCRIVOWINDOW_H
#define SCRIVOWINDOW_H

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <QTextCharFormat>

class PageEdit;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QImage;
class QNetworkAccessManager;
class QNetworkReply;
class QTextEdit;
class QToolBar;
class QWebEngineView;

// The page editor: loads the introduction page of a category, lets it be
// formatted, and publishes it with its pictures.
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  // The command-line arguments: the object-key folder of uploaded
  // pictures, and a second one that is kept and not used.
  void setArguments(const QString &folderPrefix, const QString &second);
  QString folderPrefix() const { return m_folderPrefix; }

  // Where downloaded pictures of a page are stored.
  static QString imageFolder();

  QTextEdit *textEdit() const;
  QComboBox *categoryBox() const { return m_categoryBox; }
  QComboBox *sizeBox() const { return m_sizeBox; }
  QFontComboBox *familyBox() const { return m_familyBox; }
  QWebEngineView *previewView() const { return m_previewView; }
  QStringList pendingImages() const { return m_pendingImages; }
  QString pageHtml() const { return m_pageHtml; }

  // The HTML to publish: the pictures the user inserted into this page
  // (its file chooser, a paste or a drop) uploaded, unless an earlier
  // publish of the page already did, and their sources replaced by public
  // addresses; the pictures the editor fetched for the page go back to the
  // addresses they came from; web pictures as they are. Any other local source (a page may name any file of this
  // computer) is not uploaded and its picture left out; such sources go
  // into `held`. Empty when an upload failed.
  QString uploadPageImages(QStringList *held = nullptr);
  static void addCharsetMeta(QString &html);

public slots:
  void setTextBold();
  void setTextItalic();
  void setTextUnderline();
  void setTextColor();
  void setBackgroundColor();
  void setTextAlignment(QAction *action);
  void setTextFamily(const QString &family);
  void setTextSize(const QString &size);
  void insertImage();
  // Asks the size and inserts the picture at the cursor; it may be
  // uploaded then. False when it is no picture or the size was cancelled.
  bool insertPicture(const QString &path, const QImage &image);
  // Stores a pasted picture in imageFolder() and inserts it.
  void insertPastedImage(const QImage &image);
  void insertHr();
  void currentCharFormatChanged(const QTextCharFormat &format);
  void currentPositionChanged();
  void upload();
  bool uploadImage(const QString &localPath, QString &url);
  bool uploadText(const QString &type, const QString &html);
  bool downloadText(const QString &type);
  void downloadImage(const QString &url);
  void open();
  void save();
  void changeContent(int index);
  void preview();

private:
  void initNetwork();
  void setupFileActions();
  void setupForm();
  void setupTextActions();
  void mergeFormatOnSelection(const QTextCharFormat &format);
  void fontChanged(const QFont &font);
  void colorChanged(const QColor &color);
  void downloadImageDone(QNetworkReply *reply, int load, const QString &url,
                         const QString &localPath);
  void pictureSettled(int load, const QString &url);
  void uploadFinished(QNetworkReply *reply);

  PageEdit *m_textEdit = nullptr;
  QToolBar *m_mainToolBar = nullptr;
  QAction *m_actionBold = nullptr;
  QAction *m_actionItalic = nullptr;
  QAction *m_actionUnderline = nullptr;
  QAction *m_actionTextColor = nullptr;
  QAction *m_actionBackground = nullptr;
  QAction *m_actionLeft = nullptr;
  QAction *m_actionRight = nullptr;
  QAction *m_actionCenter = nullptr;
  QAction *m_actionJustify = nullptr;
  QAction *m_actionImage = nullptr;
  QAction *m_actionHr = nullptr;
  QActionGroup *m_alignGroup = nullptr;
  QAction *m_actionOpen = nullptr;
  QAction *m_actionSave = nullptr;
  QAction *m_actionUpload = nullptr;
  QFontComboBox *m_familyBox = nullptr;
  QComboBox *m_sizeBox = nullptr;
  QComboBox *m_categoryBox = nullptr;
  QString m_folderPrefix;
  QString m_secondArgument;
  QStringList m_pendingImages;
  QNetworkAccessManager *m_networkManager = nullptr;
  QString m_pageHtml;
  QWebEngineView *m_previewView = nullptr;
  // Which page load the pending pictures belong to: pictures of an
  // earlier load change nothing.
  int m_load = 0;
  int m_pictureSerial = 0;
  // Local pictures that may go to the picture store: those inserted since
  // the page was opened.
  QSet<QString> m_ownPictures;
  // Local pictures of the page that are on the web already, by their
  // public address: those fetched for it and those a publish uploaded.
  QHash<QString, QString> m_publishedPictures;
};

#endif // SCRIVOWINDOW_H
