/*
 * Draws and edits the cards of a page-change view through Qt's item delegate interface: sizeHint
 * and paint serve the display, while createEditor, setEditorData, updateEditorGeometry and
 * setModelData serve an edit.
 */
#ifndef PAGEVIEWDELEGATE_H
#define PAGEVIEWDELEGATE_H

#include <QStyledItemDelegate>

class AlbumChangePageView;

// Paints the cards of the batch page change and edits a card's page number.
class PageViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The sizes depend on each other: 430 is the picture's 410 plus a margin of 10 on both sides,
    // and 363 is 10 + 303 + 10 + 40 for margin, picture, margin and caption. Change one and the
    // card size has to follow.
    static constexpr int CardWidth = 430;
    static constexpr int CardHeight = 363;
    static constexpr int PictureWidth = 410;
    static constexpr int PictureHeight = 303;
    static constexpr int Margin = 10;
    static constexpr int CaptionHeight = 40;

    explicit PageViewDelegate(AlbumChangePageView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    AlbumChangePageView *m_view;
};

#endif // PAGEVIEWDELEGATE_H
