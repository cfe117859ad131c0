#ifndef VXCOMPANYINTROIMAGEMANAGER_H
#define VXCOMPANYINTROIMAGEMANAGER_H

#include "vxuploadtask.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QListView;
class QNetworkReply;
class QPushButton;
class QStandardItemModel;
class TipLabel;
class TitleBar;

// The modal manager of a brand's introduction carousel pictures on the
// server: lists them, marks and removes them, and adds pictures by
// uploading them to object storage and registering their address. exec()
// returns ChangedResult after any successful change, UnchangedResult
// otherwise.
class VXCompanyIntroImageManager : public QDialog
{
    Q_OBJECT

public:
    enum Result { ChangedResult = 257, UnchangedResult = 258 };
    // Item data: the picture id and whether it is marked for removal.
    enum Role { IdRole = Qt::UserRole + 1, MarkedRole };
    static constexpr qint64 MaxPictureBytes = 20000000;

    // `parent` is the window the manager is run over: it stays above it.
    explicit VXCompanyIntroImageManager(const QString &brand, QWidget *parent = nullptr);

    void setBrand(const QString &brand);
    void loadImages(const QString &brand);

    QStandardItemModel *itemModel() const { return m_model; }
    QListView *listView() const { return listViewWidget; }
    QPushButton *addButton() const { return pushButtonAdd; }
    QPushButton *removeButton() const { return pushButtonRemove; }
    QPushButton *closeButton() const { return pushButtonClose; }
    QComboBox *brandBox() const { return comboBox; }
    TipLabel *tip() const { return m_tip; }
    QString tipText() const { return m_tipText; }
    // The uploads started here that have not ended yet.
    QList<QPointer<VXUploadTask>> uploads() const { return m_uploads; }

public slots:
    void onListViewClicked(const QModelIndex &index);
    void onRemoveImageClicked();
    void removeImage(const QStringList &ids);
    void onAddImageClicked();
    void addImage(const QStringList &files);
    void addImageToTable(const QString &name, const QString &url);
    void uploadFile(const QString &file, const QString &key);
    // The object key a file is stored under; empty when it is refused.
    QString getRemoteUrl(const QString &file);

private:
    void setupForm();
    void changeCallback(QNetworkReply *reply);
    void showTip(const QString &text, bool timed);

    QStandardItemModel *m_model = nullptr;
    QString m_brand;
    TipLabel *m_tip = nullptr;
    QString m_tipText;
    bool m_changed = false;
    QList<QPointer<VXUploadTask>> m_uploads;
    TitleBar *titleBar = nullptr;
    QComboBox *comboBox = nullptr;
    QPushButton *pushButtonAdd = nullptr;
    QPushButton *pushButtonRemove = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QListView *listViewWidget = nullptr;
};

#endif // VXCOMPANYINTROIMAGEMANAGER_H
