#ifndef VXCOMPANYCONTAINER_H
#define VXCOMPANYCONTAINER_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QColor>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTextEdit;

// The company page of the home screen: contact data, introduction, honours,
// QR code and page picture of one brand of the account, with news and video
// lists beside them. Every load asks for all brands; the brand list chooses
// which section is shown.
class VXCompanyContainer : public QWidget {
  Q_OBJECT

public:
  explicit VXCompanyContainer(QWidget *parent = nullptr);
  ~VXCompanyContainer() override;

  void loadData();

  // Kept for the home page, which sets it once; it changes nothing here.
  void setHide(bool hide) { m_hide = hide; }
  bool isHideSet() const { return m_hide; }

  QColor introColor() const { return m_introColor; }
  QString introFontSize() const { return m_fontSize; }
  QString chosenBrand() const { return m_brand; }

public slots:
  void doManageBrand();
  void doNews();
  void doVideoDisplay();
  void doListViewSelect(const QModelIndex &index);
  void doIntro();
  void doGlory();
  void doContact();
  void doCrtGlory();
  void doDltGlory();
  void changePagePic();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildForm();
  void placePagePicture();
  void fillModels();
  void chooseTab(QPushButton *chosen);
  void loadDataDone(QNetworkReply *reply, const QString &brand);
  void showReply(const QString &text, const QString &brand);
  void fillSection(const QVariantMap &section);
  QString fetchPicture(const QString &fileUrl);
  static void toggle(QPushButton *button, bool &flag);

  QPushButton *m_manageBrand = nullptr;
  QPushButton *m_news = nullptr;
  QPushButton *m_videos = nullptr;
  QStackedWidget *m_stack = nullptr;
  QListView *m_brandList = nullptr;
  QListView *m_gloryList = nullptr;
  QListView *m_newsList = nullptr;
  QListView *m_videoList = nullptr;
  QLabel *m_pagePic = nullptr;
  // the brand's page picture as served, drawn again at each width
  QPixmap m_pagePicture;
  QLabel *m_qrCode = nullptr;
  QTextEdit *m_intro = nullptr;
  QLineEdit *m_company = nullptr;
  QLineEdit *m_address = nullptr;
  QLineEdit *m_phone = nullptr;
  QLineEdit *m_fax = nullptr;
  QLineEdit *m_website = nullptr;
  QLineEdit *m_mail = nullptr;
  QPushButton *m_introEdit = nullptr;
  QPushButton *m_gloryEdit = nullptr;
  QPushButton *m_contactEdit = nullptr;

  QString m_brand;
  QColor m_introColor;
  QString m_fontSize;
  QStandardItemModel *m_brandModel = nullptr;
  QStandardItemModel *m_videoModel = nullptr;
  QStandardItemModel *m_newsModel = nullptr;
  QStandardItemModel *m_gloryModel = nullptr;
  QPixmap m_videoBottom;
  QPixmap m_videoRight;
  bool m_introEditing = true;
  bool m_gloryEditing = true;
  bool m_contactEditing = true;
  bool m_hide = false;
  LoadSerial m_loads;
  WaitCursor m_wait{WaitCursor::Later};
};

#endif // VXCOMPANYCONTAINER_H
