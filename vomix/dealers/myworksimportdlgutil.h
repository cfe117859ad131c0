#ifndef MYWORKSIMPORTDLGUTIL_H
#define MYWORKSIMPORTDLGUTIL_H

#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Request object of the works import window. Never shown.
class MyWorksImportDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit MyWorksImportDlgUtil(QWidget *parent = nullptr);

    // Imports the content kinds named by the codes ("1,3,5"); null when
    // nothing was sent. The wait cursor shows until the reply is in.
    QNetworkReply *doSave(const QString &text);

signals:
    void sSaveDone(QString text);

private:
    void saveDone(QNetworkReply *reply);

    WaitCursor m_wait{WaitCursor::Later};
};

#endif // MYWORKSIMPORTDLGUTIL_H
