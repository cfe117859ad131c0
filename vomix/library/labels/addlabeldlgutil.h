#ifndef ADDLABELDLGUTIL_H
#define ADDLABELDLGUTIL_H

#include <QStringList>
#include <QWidget>

#include "loadserial.h"

class QNetworkReply;

// Requests of the style-label dialog on the "label" endpoint, and the local
// mirror of what the server accepted: the kind's labels in `label` and the
// labels of each item in the link table of its kind. Never shown.
class AddLabelDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit AddLabelDlgUtil(QWidget *parent = nullptr);

    // The link table and its item column of a kind ("0" products, "2"
    // colours, "3" rooms, "4" materials); false for any other kind.
    static bool linkTable(const QString &type, QString *table, QString *column);

    QNetworkReply *loadAllLabel(const QString &type);
    QNetworkReply *loadLabelRelate(const QString &id, const QString &type);
    // The answer comes as sAddAllDone with `name`.
    QNetworkReply *addLabel(const QString &name, const QString &type);
    // Binding label `labelId`: the answer comes as sAddDone with that id.
    QNetworkReply *updateLabelRelate(const QString &type, const QStringList &ids, const QString &names,
                                     const QString &labelId = QString());
    // Unbinding label `labelId`: the answer comes as sDeleteDone with that id.
    QNetworkReply *updateLabelRelate(const QString &type, const QStringList &ids, const QStringList &names,
                                     const QString &labelId = QString());
    // Writes the ids of the labels `names` (joined by ",") as the labels of
    // every item of `ids`, in one transaction.
    static bool saveLabelRelate(const QString &type, const QStringList &ids, const QString &names);

signals:
    void sLoadAllDone(QString content);
    void sLoadDone(QString content);
    void sAddAllDone(QString name, QString content);
    void sAddDone(QString labelId, QString content);
    void sDeleteDone(QString labelId, QString content);

private:
    QNetworkReply *sendRelate(const QString &type, const QStringList &ids, const QString &names, bool binding,
                              const QString &labelId);

    LoadSerial m_loadAll;
    LoadSerial m_loadRelate;
    // Each link change sends the whole list: the local links take an
    // answer only when no later change has been taken already.
    quint64 m_relateSent = 0;
    quint64 m_relateTaken = 0;
};

#endif // ADDLABELDLGUTIL_H
