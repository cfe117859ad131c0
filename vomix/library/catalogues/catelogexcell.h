#ifndef CATELOGEXCELL_H
#define CATELOGEXCELL_H

#include <QPixmap>
#include <QString>
#include <QWidget>

// One row of the catalogue column: a library, a top-level catalogue or a
// sub-catalogue, painted with its indent, its open or closed arrow and, when
// selected, the orange bar on its left edge.
class CatelogExCell : public QWidget
{
    Q_OBJECT

public:
    explicit CatelogExCell(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }
    QString displayText() const { return m_displayText; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    // 0 library, 1 top-level catalogue, 2 sub-catalogue at any depth.
    int level() const;

    bool m_hasChildren = false;
    bool m_expanded = false;
    int m_id = -1;
    // -1 on a library cell, 0 on a top-level catalogue, else the parent's id.
    int m_parentId = -1;
    int m_libraryId = -1;
    int m_ownerId = -1;
    int m_sortType = -1;
    // The library the cell is listed under: a catalogue shared into several
    // libraries has a cell under each, and its branch stays in its block.
    int m_listLibrary = -1;
    QPixmap m_openPicture;
    QPixmap m_closedPicture;
    QPixmap m_drawnPicture;

signals:
    void sClicked();
    void cellClicked(bool hasChildren);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_displayText;
    bool m_selected = false;
};

#endif // CATELOGEXCELL_H
