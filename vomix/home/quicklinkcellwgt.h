#ifndef QUICKLINKCELLWGT_H
#define QUICKLINKCELLWGT_H

#include "keyclick.h"

#include <QWidget>

class QLabel;

// One module tile of the home page's left column: a picture over (or beside)
// a caption. Hovering lights a tile up unless it is the current tile, which
// keeps its lit look until another tile becomes current. Tab reaches a
// tile, and Space, Return and Enter open it as a click does.
class QuickLinkCellWgt : public QWidget
{
    Q_OBJECT

public:
    explicit QuickLinkCellWgt(QWidget *parent = nullptr);

    // The labels belong to the home page's form; the tile only restyles them.
    void bind(int type, QLabel *picture, QLabel *caption);
    int type() const { return m_type; }
    QLabel *pictureLabel() const { return m_picture; }
    QLabel *captionLabel() const { return m_caption; }

    void setType(int type, bool normal);
    void highlight(int type);
    void setLook(bool normal);

    // One current tile for the whole program, null when none is.
    static QuickLinkCellWgt *currentTile();
    static void setCurrentTile(QuickLinkCellWgt *tile);

    // The picture of a tile type in the normal or lit look; empty for the
    // types whose picture never changes.
    static QString pictureFor(int type, bool normal);

signals:
    void sClicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void open();

    KeyClick m_keys;
    int m_type = 0;
    QLabel *m_picture = nullptr;
    QLabel *m_caption = nullptr;
};

#endif // QUICKLINKCELLWGT_H
