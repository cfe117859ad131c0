#ifndef MATERIALLOGIC_H
#define MATERIALLOGIC_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MaterialLogicUtil;
class MaterialView;
class QImage;
class QWidget;

// Adds materials from picture files to the open catalogue: one material
// per picture, or a family from the pictures of one folder. Each picture is
// cached at once and queued for upload with the command that records it.
class MaterialLogic : public QObject
{
    Q_OBJECT

public:
    explicit MaterialLogic(QObject *parent = nullptr);

    // "-2" stands for no catalogue.
    void setCatalogueId(const QString &cid) { m_cid = cid; }
    QString catalogueId() const { return m_cid; }
    void setWidget(QWidget *widget) { m_widget = widget; }
    void setView(MaterialView *view) { m_view = view; }
    MaterialLogicUtil *util() const { return m_util; }

    QString saveBom(const QString &file, const QString &name);
    // A thumbnail 140 pixels high, written through a temporary file of the
    // data folder so that no half-written file is ever in the cache.
    static void saveThumbnail(const QImage &image, const QString &path, const QString &suffix);

public slots:
    void addCompu();
    void addsCompu(const QString &familyId);

private:
    QStringList chooseFiles();
    // The new material's id, or 0 after telling the user.
    int newMaterial(const QString &file, const QString &name);

    QString m_cid = QStringLiteral("-2");
    QPointer<QWidget> m_widget;
    QPointer<MaterialView> m_view;
    MaterialLogicUtil *m_util = nullptr;
};

#endif // MATERIALLOGIC_H
