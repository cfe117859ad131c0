#ifndef ALBUMITEMMODEL_H
#define ALBUMITEMMODEL_H

#include <QStandardItemModel>
#include <QVariantList>

// The thumbnails of the album viewer's strip: one item per picture, a
// picture being a spread of two pages, so captioned "1/2", "3/4" and so on.
class AlbumItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit AlbumItemModel(QObject *parent = nullptr);

    void setPages(const QVariantList &pages);
    // Only the spreads holding pages firstPage to lastPage.
    void loadRange(int firstPage, int lastPage);
    void addItem(int id, const QString &thumbUrl, int n);

    QVariantList pages() const { return m_pages; }

private:
    void showRecord(const QVariantMap &record, int n);

    QVariantList m_pages;
};

#endif // ALBUMITEMMODEL_H
