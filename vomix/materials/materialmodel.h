#ifndef MATERIALMODEL_H
#define MATERIALMODEL_H

#include <QIcon>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>

class QPixmap;

// A thumbnail item that draws its icon when a view first asks for it and
// keeps it: a list of thousands decodes only the pictures it shows. An icon
// set from outside replaces the pending picture.
class MaterialItem : public QStandardItem
{
public:
    explicit MaterialItem(const QString &text = QString());

    enum { Type = QStandardItem::UserType + 17 };
    int type() const override { return Type; }

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;
    QStandardItem *clone() const override;

    // The picture the icon is drawn from: the cached file of a single
    // material, or a group's member pictures when `group` is not empty.
    void setPicture(const QString &path, const QList<QStringList> &group, bool drawSel);

private:
    QString m_path;
    QList<QStringList> m_group;
    bool m_drawSel = false;
    bool m_pending = false;
    mutable bool m_made = false;
    mutable QIcon m_icon;
};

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
