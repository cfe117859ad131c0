#ifndef CASELOADVIEWUTIL_H
#define CASELOADVIEWUTIL_H

#include <QVariant>
#include <QWidget>

class QNetworkReply;

// The case grids' requests: visibility of one case and its deletion. Each
// answer comes back with the tag of its request.
class CaseLoadViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseLoadViewUtil(QWidget *parent = nullptr);

    // The reply of the request, or null when nothing was sent (its answer,
    // empty, has come already).
    QNetworkReply *doView(const QByteArray &body, const QVariant &tag = QVariant());
    void doDelete(const QByteArray &body, const QVariant &tag = QVariant());
    // The case's row and its pictures' rows; false when nothing changed.
    static bool deleteLocalCase(const QString &id);

signals:
    void sDoViewDone(QString content, QVariant tag);
    void sDeleteDone(QString content, QVariant tag);

private:
    QNetworkReply *post(const QString &command, const QByteArray &body, bool view, const QVariant &tag);
};

#endif // CASELOADVIEWUTIL_H
