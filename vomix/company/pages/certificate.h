#ifndef CERTIFICATE_H
#define CERTIFICATE_H

#include "showfullview.h"

#include <QListView>
#include <QModelIndex>
#include <QPointer>
#include <QString>

class CertificateDelegate;
class QAction;
class QStandardItem;
class QStandardItemModel;


// The company's certificate pictures as icons. A double click shows one
// full screen with previous and next arrows. In edit mode the list ends
// with an add item: chosen JPEG files are registered with the server,
// cached with a thumbnail, shown at once and queued for upload; the context
// menu deletes a certificate.
class Certificate : public QListView
{
    Q_OBJECT

public:
    // Item data: the certificate id (-1 for the add item), its picture's
    // address, and the picture shown.
    enum Role { IdRole = Qt::UserRole + 1, UrlRole, PixmapRole };

    explicit Certificate(QWidget *parent = nullptr);
    ~Certificate() override;

    void addItem(int id, const QPixmap &picture, const QString &url);
    void clearItems();
    void setBrand(const QString &brand);
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

    QStandardItemModel *itemModel() const { return m_model; }
    ShowFullView *fullView() const { return m_fullView; }
    QAction *deleteAction() const { return m_deleteAction; }

public slots:
    void doDelete();
    void doAdd(const QModelIndex &index);
    void changePic(const QModelIndex &index);
    void nextClick();
    void preClick();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showPicture();
    void appendAddItem();
    // The id the server gave a new certificate; empty when it refused.
    QString insertCertificate();
    void addFile(const QString &file);

    bool m_editable = false;
    CertificateDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_addItem = nullptr;
    QAction *m_deleteAction = nullptr;
    QPointer<ShowFullView> m_fullView;
    QPersistentModelIndex m_current;
    QPersistentModelIndex m_menuIndex;
    QString m_brand;
};

#endif // CERTIFICATE_H
