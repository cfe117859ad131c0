#ifndef ACCESSOVIEW_H
#define ACCESSOVIEW_H

#include "loadserial.h"

#include <QListView>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

class AccessoUtil;
class QMenu;
class QNetworkReply;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

// The accessories of one catalogue as picture items: add pictures from the
// computer, rename, change a picture, delete, move to another catalogue,
// reload and filter. The list and the local table follow the server: a
// delete or a move changes them once the server has said "yes".
class AccessoView : public QListView
{
    Q_OBJECT

public:
    explicit AccessoView(QWidget *parent = nullptr);

    // Catalogue id to name: the targets of moving.
    void setCatalogueNames(const QMap<QString, QString> &names);
    void loadData(const QString &cid);
    // The pictures chosen in addFromComp's file dialog.
    void addPictures(const QStringList &files);
    QString currentCatalogue() const { return m_cid; }
    QStandardItemModel *itemModel() const { return m_model; }
    QSortFilterProxyModel *proxyModel() const { return m_proxy; }
    AccessoUtil *util() const { return m_util; }
    int pendingSaves() const { return m_pendingSaves.size(); }
    static QString shortName(const QString &name);

    enum Role { IdRole = Qt::UserRole, ThumbRole = Qt::UserRole + 1, FileRole = Qt::UserRole + 2,
                NameRole = Qt::UserRole + 10 };

public slots:
    void addFromComp();
    void rename();
    void changePic();
    void deletePic();
    void moveCatelog();
    void refresh();
    void filter(QString text);
    void loadDataDone();
    void setupData(QVariantList accessories);
    void uploadDone(QNetworkReply *reply);
    void deleteDone(QString content, QVariantMap request);
    void moveDone(QString content, QVariantMap request);

signals:
    void viewNumber(int number);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void clearBuffer(const QString &cid = QString());
    void addPicture(const QString &file);
    void uploadPicture(const QString &id, const QString &file);
    QStandardItem *currentItem() const;
    void removeRows(const QVariantList &indexes);

    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    AccessoUtil *m_util = nullptr;
    QMap<QString, QString> m_catalogueNames;
    QMap<QNetworkReply *, QVariant> m_pendingSaves;
    QStringList m_deletedNames;
    QString m_cid;
    QStringList m_names;
    bool m_listChanged = false;
    QVariantMap m_loadParameters;
    LoadSerial m_loads;
};

#endif // ACCESSOVIEW_H
