#ifndef FACTORYDELEGATE_H
#define FACTORYDELEGATE_H

#include <QColor>
#include <QModelIndex>
#include <QStyledItemDelegate>

class FactoryCaseView;

// Paints the gallery's 350-pixel cells: a white card with its shadow, the
// cover or photo, the texts, and in edit mode the rename button and the
// round of the cells that may be marked, ticked and framed once marked.
class FactoryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FactoryDelegate(FactoryCaseView *view);

    // The rename button, in cell coordinates.
    static QRect renameRect() { return QRect(150, 360, 80, 35); }
    static QRect pictureRect() { return QRect(40, 40, 300, 215); }
    // Where a folder's cover or a photo is drawn whole, at its own shape.
    static QSize pictureBox() { return QSize(300, 235); }
    // The mark of a cell that edit mode may mark, in cell coordinates: in
    // the top right corner of the picture, clear of the captions.
    static QRect markRect() { return QRect(304, 44, 30, 30); }
    // The colour of a marked cell's tick and frame.
    static QColor markColour() { return QColor(254, 69, 0); }
    // The badges 私有 and 公开 (and the rename button): dark enough for
    // their white words.
    static QColor privateColour() { return QColor(204, 54, 0); }
    static QColor publicColour() { return QColor(0, 102, 204); }

    void setEditFlag(bool on) { m_edit = on; }
    bool editFlag() const { return m_edit; }
    void setPressPos(const QPoint &pos) { m_pressPos = pos; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static void drawMark(QPainter *painter, const QRect &box, bool marked);
    void drawCentredText(QPainter *painter, const QRect &box, const QString &text) const;

    FactoryCaseView *m_view = nullptr;
    QPoint m_pressPos;
    bool m_edit = false;
};

#endif // FACTORYDELEGATE_H
