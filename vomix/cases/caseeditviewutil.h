#ifndef CASEEDITVIEWUTIL_H
#define CASEEDITVIEWUTIL_H

#include <QVariant>
#include <QWidget>

class QNetworkReply;

// Sends the photo commands of the case editor's list ("&cmd=load_case_photo",
// "&cmd=delete_case_photo") and hands each answer back as text with the tag
// the caller gave its request.
class CaseEditViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseEditViewUtil(QWidget *parent = nullptr);

    void loadPhotos(const QByteArray &body, const QVariant &tag = QVariant());
    // The request sent (null when none could be), for the caller's send guard.
    QNetworkReply *deletePhoto(const QByteArray &body, const QVariant &tag = QVariant());

signals:
    void sLoadDone(QString content, QVariant tag);
    void sDeteleDone(QString content, QVariant tag);

private:
    QNetworkReply *post(const QString &command, const QByteArray &body, bool load, const QVariant &tag);
};

#endif // CASEEDITVIEWUTIL_H
