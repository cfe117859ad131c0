#ifndef ROOMADDVIEW_H
#define ROOMADDVIEW_H

#include <QListView>
#include <QStringList>
#include <QVariantMap>

#include "loadserial.h"
#include "waitcursor.h"

class QNetworkReply;
class QSortFilterProxyModel;
class QStandardItem;
class RoomModel;

// The room picker's icon list: the rooms of one category, ticked or not;
// the selection spans every category visited.
class RoomAddView : public QListView
{
    Q_OBJECT

public:
    explicit RoomAddView(QWidget *parent = nullptr);

    void clearRooms();
    void setSelection(const QString &ids, const QString &names);
    void setMultiSelect(bool on) { m_multiSelect = on; }
    bool isMultiSelect() const { return m_multiSelect; }
    void setExtraData(const QVariantMap &map) { m_selection = map; }
    QVariantMap extraData() const { return m_selection; }
    QStringList selectedIds() const { return m_selectedIds; }
    QStringList selectedNames() const { return m_selectedNames; }
    QString selectedIdsText() const { return m_selectedIds.join(QLatin1Char(',')); }
    QString selectedNamesText() const { return m_selectedNames.join(QLatin1Char(',')); }
    // Drops the markers a pre-selection may carry before the texts are sent.
    void dropMarkers();
    RoomModel *roomModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }

    static constexpr int LoadedNameRole = Qt::UserRole + 3000;

signals:
    void sSelectRoom(QVariantMap room);
    void sLoadDone();

public slots:
    void loadData(const QString &cid);
    void filter(const QString &text);
    void setAllSelected(int state);
    void cancelDownload() {}

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void handleRooms(const QString &text);
    void appendRoom(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl);
    void toggle(QStandardItem *item);
    void select(QStandardItem *item, bool on);
    static QString cutCaption(const QString &name);

    RoomModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QStringList m_selectedIds;
    QStringList m_selectedNames;
    QVariantMap m_selection;
    bool m_multiSelect = true;
    WaitCursor m_wait{WaitCursor::Later};
    // another category asked for before an answer came: only the newest fills
    LoadSerial m_loads;
};

#endif // ROOMADDVIEW_H
