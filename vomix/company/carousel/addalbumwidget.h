#ifndef ADDALBUMWIDGET_H
#define ADDALBUMWIDGET_H

#include "loadserial.h"

#include <QWidget>

class AlbumCoverView;
class QPushButton;
class TipLabel;

// Binds albums of the library to a brand's carousel: the album list, or
// the pages of one album opened by a double click. The server makes the
// carousel rows; a binding it took is reported with the brand.
class AddAlbumWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddAlbumWidget(QWidget *parent = nullptr);

    // The brand the next binding goes to; set before every show.
    void setBrand(const QString &brand) { m_brand = brand; }
    QString brand() const { return m_brand; }
    // True while the pages of an album are listed.
    bool isAlbumOpen() const;

    AlbumCoverView *coverView() const { return m_view; }

signals:
    void sUpdate(QString brand);

public slots:
    void showAlbum(QString aid);
    void returnToAlbumCoverView();
    void confirmClick();
    void closeWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listAlbums();

    AlbumCoverView *m_view = nullptr;
    QPushButton *m_return = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    TipLabel *m_tip = nullptr;
    QString m_brand;
    LoadSerial m_loads;
};

#endif // ADDALBUMWIDGET_H
