#ifndef COLORMODEL_H
#define COLORMODEL_H

#include <QStandardItemModel>

// The colours of the colour picker: caption, tool tip, id and the cached
// thumbnail as icon.
class ColorModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ColorModel(QObject *parent = nullptr);

    static QString caption(const QString &name);
    // The icon picture of a cached thumbnail: 140 pixels high when the
    // stored picture has a suffix. The cache file itself is left as it is,
    // since other screens load it too.
    static QPixmap iconPicture(const QString &thumbUrl, const QString &fileUrl);

public slots:
    QStandardItem *addMaterial(int id, QString name, QString thumb_url, QString file_url);
};

#endif // COLORMODEL_H
