#ifndef MATERIALMODEL_H
#define MATERIALMODEL_H

#include <QList>
#include <QStandardItemModel>
#include <QStringList>

class QPixmap;

// The thumbnails of the material picker: one column of items whose icon is
// the cached picture on a square canvas (with the hook mark when ticked),
// or, for a material group, its member pictures side by side.
class MaterialModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit MaterialModel(QObject *parent = nullptr);

    // A group picture entry: position, id, horizontal flag, vertical flag,
    // picture file; only the flags and the file are drawn.
    using GroupPictures = QList<QStringList>;

    QStandardItem *addMaterial(int id, const QString &name, const QString &type, const QString &thumb_url,
                               const QString &file_url, const GroupPictures &group, bool drawSel,
                               QStandardItem *item);

    // The caption of a name: long names lose their end.
    static QString caption(const QString &name);
    // The icon pictures; a null pixmap when nothing could be read.
    static QPixmap singlePicture(const QString &path, bool drawSel);
    static QPixmap groupPicture(const GroupPictures &group, bool drawSel);

public slots:
    QStandardItem *addMaterial(int id, QString name, QString type, QString thumb_url, QString file_url,
                               bool drawSel = false, QStandardItem *item = nullptr);
};

#endif // MATERIALMODEL_H
