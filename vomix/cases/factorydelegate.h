#ifndef FACTORYDELEGATE_H
#define FACTORYDELEGATE_H

#include <QModelIndex>
#include <QStyledItemDelegate>

class FactoryCaseView;

// Paints the gallery's 350-pixel cells: a white card with its shadow, the
// cover or photo, the texts, and in edit mode the dimmed overlay, the
// rename button and the mark of the cells whose ids the view has marked.
class FactoryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FactoryDelegate(FactoryCaseView *view);

    // The rename button, in cell coordinates.
    static QRect renameRect() { return QRect(150, 360, 80, 35); }
    static QRect pictureRect() { return QRect(40, 40, 300, 215); }

    void setEditFlag(bool on) { m_edit = on; }
    bool editFlag() const { return m_edit; }
    void setPressPos(const QPoint &pos) { m_pressPos = pos; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawCentredText(QPainter *painter, const QRect &box, const QString &text) const;

    FactoryCaseView *m_view = nullptr;
    QPoint m_pressPos;
    bool m_edit = false;
};

#endif // FACTORYDELEGATE_H
