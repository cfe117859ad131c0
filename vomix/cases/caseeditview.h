#ifndef CASEEDITVIEW_H
#define CASEEDITVIEW_H

#include "loadserial.h"

#include <QListView>
#include <QStringList>
#include <QVariantMap>

class CaseEditDelegate;
class CaseEditViewUtil;
class QStandardItem;
class QStandardItemModel;

// The photo list of the case editor: the photos picked from disk for new
// cases or, for an existing case, its picture and its photos on the server,
// with an add-photo tile last. Only photos picked from disk are in the path
// list the editor saves.
class CaseEditView : public QListView
{
    Q_OBJECT

public:
    explicit CaseEditView(QWidget *parent = nullptr);
    ~CaseEditView() override;

    QStringList photoPaths() const { return m_paths; }
    void clear();
    void addAddTile();
    void removeAddTile();
    void pickPhotos();
    void loadCase(const QVariantMap &caseMap);

    QStandardItemModel *itemModel() const { return m_model; }
    CaseEditDelegate *delegate() const { return m_delegate; }

public slots:
    // Deletes the selected photo: one picked from disk at once, one of the
    // server once the server has said "yes".
    void doDelete();
    void loadDone(const QString &content, const QVariant &tag = QVariant());
    // `tag` is the id of the photo the request was sent for.
    void deleteDone(const QString &content, const QVariant &tag = QVariant());

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The row of the server photo `id`, or -1.
    int rowOfPhoto(const QString &id) const;

    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_addTile = nullptr;
    CaseEditViewUtil *m_util = nullptr;
    CaseEditDelegate *m_delegate = nullptr;
    QVariantMap m_case;
    QStringList m_paths;
    LoadSerial m_loads;
};

#endif // CASEEDITVIEW_H
