#ifndef LABELMANAGEUTIL_H
#define LABELMANAGEUTIL_H

#include <QWidget>

class QNetworkReply;

// Requests of the label manager on the "label" endpoint. Never shown.
class LabelManageUtil : public QWidget
{
    Q_OBJECT

public:
    explicit LabelManageUtil(QWidget *parent = nullptr);

    QNetworkReply *addLabel(const QString &name, const QString &type);
    QNetworkReply *deleteLabel(const QString &id, const QString &type);

signals:
    void sLoadDone(QString content);
    void sAddDone(QString content);
    void sDeleteDone(QString content);
};

#endif // LABELMANAGEUTIL_H
