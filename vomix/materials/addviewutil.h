#ifndef ADDVIEWUTIL_H
#define ADDVIEWUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Requests of the picker's thumbnail view: the items of a category or of a
// search, by kind ("bom", "color", "product").
class AddViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit AddViewUtil(QWidget *parent = nullptr);

    // The wait cursor shows until the category's reply is in. Only the
    // newest load or search answers.
    void loadData(const QString &cid, const QString &kind);
    void doSearch(const QString &key, const QString &kind);

    static QString loadCommand(const QString &cid, const QString &kind);
    static QString searchCommand(const QString &key, const QString &kind);

signals:
    void sLoadDataDone(QString content);

private:
    QNetworkReply *send(const QString &command);
    void loadDataDone(QNetworkReply *reply, quint64 serial);

    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_loads;
};

#endif // ADDVIEWUTIL_H
