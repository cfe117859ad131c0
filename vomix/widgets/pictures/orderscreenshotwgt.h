#ifndef ORDERSCREENSHOTWGT_H
#define ORDERSCREENSHOTWGT_H

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>

class QDateTime;
class QMenu;
class QPainter;
class QPushButton;

// A full-screen still of the desktop, dimmed, on which the user drags a
// selection, moves it or resizes it by eight handles, and then saves the
// selected part to a file or hands it over by double click.
class OrderScreenShotWgt : public QWidget
{
    Q_OBJECT

public:
    enum State { Idle = 0, Selecting = 1, Selected = 2, Moving = 4, Moved = 5, Resizing = 6, Resized = 7 };

    explicit OrderScreenShotWgt(QWidget *parent = nullptr);

    int state() const { return m_state; }
    QRect selection() const { return m_selection; }
    QPixmap selectedPixmap() const { return m_selectedPixmap; }
    QWidget *toolBar() const { return m_toolBar; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QVector<QRect> handleRects() const { return m_handleRects; }

    // Where the picture passes on its way to the chosen file.
    static QString temporaryPath();
    // The name the save dialog offers for a capture taken at `when`.
    static QString offeredName(const QDateTime &when);
    // A chosen name without a picture suffix gets ".png".
    static QString withPictureSuffix(const QString &fileName);

signals:
    void finishPixmap(QPixmap finishPixmap);

public slots:
    void loadBackgroundPixmap(QPixmap bgPixmap);
    void loadBackgroundPixmap(QPixmap bgPixmap, int x, int y, int width, int height);
    void cancelSelectedRect();
    void savePixmap();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resetSelection();
    void initToolBar();
    static QRect rectFromPoints(const QPoint &p, const QPoint &q);
    QRect currentRect();
    void clampMove();
    QRect movedRect();
    QRect resizedRect() const;
    bool isInSelection(const QPoint &point);
    int handleAt(const QPoint &point) const;
    void updateCursor(const QPoint &point);
    void drawSelection(QPainter &painter);
    void drawHandles(QPainter &painter);
    void drawHint(QPainter &painter);
    void drawSizeLabel(QPainter &painter);

    QPixmap m_background;
    int m_backgroundX = 0;
    int m_backgroundY = 0;
    int m_backgroundWidth = 0;
    int m_backgroundHeight = 0;
    int m_state = Idle;
    int m_handle = 0;
    QPoint m_beginPoint;
    QPoint m_endPoint;
    QPoint m_pressPoint;
    QPoint m_movePoint;
    QRect m_selection;
    QPixmap m_selectedPixmap;
    QVector<QRect> m_handleRects;
    bool m_leftDown = false;
    // a finished move or resize still waits to become the new selection
    bool m_commitPending = false;
    QSize m_hintSize{300, 100};
    QSize m_labelSize{120, 60};
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_toolBar = nullptr;
    QPointer<QMenu> m_menu;
};

#endif // ORDERSCREENSHOTWGT_H
