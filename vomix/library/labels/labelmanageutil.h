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

    // Answered by sAddDone with `name`.
    QNetworkReply *addLabel(const QString &name, const QString &type);
    // Answered by sDeleteDone with `id`.
    QNetworkReply *deleteLabel(const QString &id, const QString &type);

signals:
    void sLoadDone(QString content);
    void sAddDone(QString name, QString content);
    void sDeleteDone(QString id, QString content);
};

#endif // LABELMANAGEUTIL_H
