#ifndef CARDPHOTOVIEWUTIL_H
#define CARDPHOTOVIEWUTIL_H

#include "loadserial.h"

#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkReply;

// Requests of the card files on the "card" endpoint: the card photos of one
// type (the product backgrounds are type 4) and deleting one of them.
class CardPhotoViewUtil : public QObject
{
    Q_OBJECT

public:
    explicit CardPhotoViewUtil(QObject *parent = nullptr);

    // Asks for the photos of `type`; sLoadDataDone carries the answer of
    // the latest load only, so a slow answer cannot replace a later list.
    void loadData(const QString &type);
    // Deletes one photo and waits for the answer: "yes" when it went.
    QString deletePhoto(const QString &id);

    // The product backgrounds (type 4), each waiting for its answer: the
    // list with the current one named "currentBG", making one current, and
    // deleting them all.
    QString productBackgrounds();
    QString useProductBackground(const QString &id);
    QString clearProductBackgrounds();
    // The address that adds an uploaded background under `object`.
    static QString addProductBackgroundUrl(const QString &object);
    // The entries of a list answer; anything but a JSON list is none.
    static QVariantList cardFiles(const QString &answer);

signals:
    void sLoadDataDone(QString content);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial);

    LoadSerial m_loads;
};

#endif // CARDPHOTOVIEWUTIL_H
