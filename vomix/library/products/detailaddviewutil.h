#ifndef DETAILADDVIEWUTIL_H
#define DETAILADDVIEWUTIL_H

#include <QWidget>

// Requests of the detail picture editor.
class DetailAddViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit DetailAddViewUtil(QWidget *parent = nullptr);

    // Asks the server to delete a stored picture; sDeleteDone carries its answer.
    void deletePhoto(const QString &id);

signals:
    void sDeleteDone(QString id, QString reply);
};

#endif // DETAILADDVIEWUTIL_H
