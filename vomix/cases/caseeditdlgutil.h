#ifndef CASEEDITDLGUTIL_H
#define CASEEDITDLGUTIL_H

#include <QVariant>
#include <QWidget>

class QNetworkReply;

// Sends the save commands of cases ("&cmd=save_case", "&cmd=edit_case") to
// the case service and hands each answer back as text, together with the
// tag its caller gave the request, so that answers arriving in any order
// find their own record.
class CaseEditDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseEditDlgUtil(QWidget *parent = nullptr);

    void save(const QString &command, const QByteArray &body, const QVariant &tag = QVariant());

signals:
    void sSaveDone(QString content);
    void sSaveDoneFor(QString content, QVariant tag);
};

#endif // CASEEDITDLGUTIL_H
