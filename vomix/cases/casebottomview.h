#ifndef CASEBOTTOMVIEW_H
#define CASEBOTTOMVIEW_H

#include "loadserial.h"

#include <QListView>
#include <QVariantList>

class CaseBottomViewUtil;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

// The thumbnail row under the case full view: the case's own picture
// first, then its photos. A click hands the tile's id and picture address on.
class CaseBottomView : public QListView
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, FileUrlRole = Qt::UserRole + 2 };

    explicit CaseBottomView(QWidget *parent = nullptr);
    ~CaseBottomView() override;

    void setHide(bool hide) { m_hide = hide; }
    bool hide() const { return m_hide; }
    void clearPhotos();
    void loadCasePhotos(const QString &caseId);
    void setPhotos(const QVariantList &photos);
    void addCaseTile(const QString &caseId, const QString &thumbUrl, const QString &fileUrl);

    QVariantList photos() const { return m_photos; }
    QString caseId() const { return m_caseId; }
    QStandardItemModel *itemModel() const { return m_model; }

signals:
    void sDetailData(QVariantList photos);
    void sClick(QString id, QString pictureUrl);

public slots:
    void loadDone(const QString &reply, const QVariant &tag);
    void doOffline(const QVariantList &photos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static QStandardItem *makeTile(const QString &id, const QString &thumbUrl, const QString &fileUrl);

    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    CaseBottomViewUtil *m_util = nullptr;
    QVariantList m_photos;
    QString m_caseId;
    bool m_hide = false;
    // a list that comes back after another case was opened stays out
    LoadSerial m_loads;
};

#endif // CASEBOTTOMVIEW_H
