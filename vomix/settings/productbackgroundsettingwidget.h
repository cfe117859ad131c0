#ifndef PRODUCTBACKGROUNDSETTINGWIDGET_H
#define PRODUCTBACKGROUNDSETTINGWIDGET_H

#include <QVariantMap>
#include <QWidget>

class CardPhotoViewUtil;
class QLabel;
class QListView;
class QNetworkAccessManager;
class QPushButton;
class QStandardItem;
class QStandardItemModel;

// The factory's product background pictures (card files of type 4): the
// list, the current one, uploading a new one, picking one and clearing
// them all. The list and its pictures are loaded while the window is made.
class ProductBackgroundSettingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProductBackgroundSettingWidget(QWidget *parent = nullptr);

    QString selectedId() const { return m_selectedId; }
    QStandardItemModel *model() const { return m_model; }

public slots:
    void choosePic();
    void mouseClick(const QModelIndex &index);
    void OKclick();
    void clearClick();

private:
    void setUpForm();
    void initList();
    void loadBackgrounds();
    void addUploadedBackground();
    // An item of one list entry, its picture downloaded (no bytes when the
    // download failed or ran past the command time-out).
    QStandardItem *makeItem(const QVariantMap &entry);
    QByteArray download(const QString &url);
    void showBackground(const QByteArray &bytes);
    void showDefaultBackground();
    // A short message on the window.
    void showTip(const QString &text);

    CardPhotoViewUtil *m_util;
    QNetworkAccessManager *m_manager = nullptr;
    QStandardItemModel *m_model = nullptr;
    QString m_selectedId;

    QWidget *m_widget = nullptr;
    QListView *m_listView = nullptr;
    QWidget *m_widget3 = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_backgroundLabel = nullptr;
    QPushButton *m_uploadBtn = nullptr;
    QWidget *m_widget2 = nullptr;
    QPushButton *m_clearBtn = nullptr;
    QPushButton *m_OKBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
};

#endif // PRODUCTBACKGROUNDSETTINGWIDGET_H
