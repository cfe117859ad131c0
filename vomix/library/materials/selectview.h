#ifndef SELECTVIEW_H
#define SELECTVIEW_H

#include "loadserial.h"

#include <QListView>

class QNetworkReply;
class QStandardItemModel;

// The colours of one colour category, from the server or the local `color`
// table: one item each, its name as text and its id under IdRole.
class SelectView : public QListView
{
    Q_OBJECT

public:
    static const int IdRole = Qt::UserRole + 1;

    explicit SelectView(QWidget *parent = nullptr);

    void setLocalColours(bool on) { m_localColours = on; }
    bool localColours() const { return m_localColours; }
    QStandardItemModel *colourModel() const { return m_model; }

public slots:
    void loadData(const QString &cid);

private:
    void loadLocal(const QString &cid);
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void fillFromReply(const QString &text);

    QStandardItemModel *m_model = nullptr;
    bool m_localColours = false;
    LoadSerial m_loads;
};

#endif // SELECTVIEW_H
