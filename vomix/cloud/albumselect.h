#ifndef ALBUMSELECT_H
#define ALBUMSELECT_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class Button;
class QCheckBox;
class QGridLayout;
class TitleBar;

// Chooses which of the factory's albums one dealer sees and saves the choice
// on the dealer service at once.
class AlbumSelect : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumSelect(QWidget *parent = nullptr);

    void setAlbumMap(const QMap<QString, QString> &albums);
    void setClientId(const QString &id);
    // Ticks the albums a dealer's "albums" text gives (ids; older lists by name).
    void setSelectedAlbums(const QString &granted);

    QList<QCheckBox *> albumBoxes() const { return m_boxes; }

signals:
    // the ids of the albums now given, joined by ","
    void sAlbumChanged(const QString &albums);

public slots:
    void doClickedBox(bool checked);
    void doSave();

private:
    QMap<QString, QString> m_albums;
    QList<QCheckBox *> m_boxes;
    QString m_clientId;
    TitleBar *m_title = nullptr;
    QGridLayout *m_layout = nullptr;
    QCheckBox *m_cbSelectAll = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;
};

#endif // ALBUMSELECT_H
