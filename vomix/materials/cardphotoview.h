#ifndef CARDPHOTOVIEW_H
#define CARDPHOTOVIEW_H

#include "loadserial.h"

#include <QListView>

class CardModel;
class CardPhotoViewUtil;

// The card photos of one type: shown as icons with their names, added from
// disk (stored in object storage, then recorded on the server) and deleted.
// The photo the user picks is announced for a larger view elsewhere.
class CardPhotoView : public QListView
{
    Q_OBJECT

public:
    explicit CardPhotoView(QWidget *parent = nullptr);

    // Keeps the type for every later request and loads its photos.
    void setCardType(const QString &type);
    QString cardType() const { return m_type; }
    // A read-only list gets no add tile.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    CardModel *cardModel() const { return m_model; }

signals:
    void showClickedPhoto(int pid, QString thumb, QString file);

public slots:
    void loadDataDone(const QString &content);
    void setupData(const QString &content);
    void deletePic();
    void addPhoto();
    void showPhoto(const QModelIndex &index);

private:
    bool addOnePhoto(const QString &file);

    CardModel *m_model;
    CardPhotoViewUtil *m_util;
    QString m_type;
    bool m_readOnly = false;
    // counts fillings, so that one that waited for a thumbnail sees whether
    // another began meanwhile
    LoadSerial m_fills;
};

#endif // CARDPHOTOVIEW_H
