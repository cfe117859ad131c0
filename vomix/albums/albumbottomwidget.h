#ifndef ALBUMBOTTOMWIDGET_H
#define ALBUMBOTTOMWIDGET_H

#include <QModelIndex>
#include <QVariantList>
#include <QWidget>

class AlbumListView;
class Button;

// The strip along the bottom of the album viewer: the thumbnail row between
// a left and a right arrow.
class AlbumBottomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumBottomWidget(QWidget *parent = nullptr);

    void setPages(const QVariantList &pages);
    void loadRange(int firstPage, int lastPage);
    // Marks the thumbnail of the spread at 1-based position `n`, or none
    // when the strip does not list it.
    void markPicture(int n);

    AlbumListView *listView() const { return m_listView; }
    Button *leftButton() const { return m_btnLeft; }
    Button *rightButton() const { return m_btnRight; }
    int maxListWidth() const { return m_maxListWidth; }

signals:
    void sClicked(QModelIndex index);
    void sMoveLeft();
    void sMoveRight();
    void sUpdateProductList();

public slots:
    void moveLeft();
    void moveRight();

private:
    AlbumListView *m_listView = nullptr;
    Button *m_btnLeft = nullptr;
    Button *m_btnRight = nullptr;
    int m_maxListWidth = 0;
};

#endif // ALBUMBOTTOMWIDGET_H
