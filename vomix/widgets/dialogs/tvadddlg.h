#ifndef TVADDDLG_H
#define TVADDDLG_H

#include <QDialog>
#include <QRect>

// Full-screen choice of how to add an item to the TV show: two painted
// buttons over a darkened screen; one left click decides and closes, and
// Escape closes it without a choice.
class TVAddDlg : public QDialog
{
    Q_OBJECT

public:
    TVAddDlg(int w, int h, int g, QWidget *parent = nullptr);

    struct Geometry
    {
        QRect firstButton;
        QRect secondButton;
        QRect firstText;
        QRect secondText;
    };
    // Where the buttons and the format lines go on an area of `area`.
    static Geometry layoutFor(const QSize &area, int w, int h, int g);

    // The two lines of formats under the buttons: pictures, then videos.
    static QStringList formatLines();

    QRect firstButtonRect() const;
    QRect secondButtonRect() const;

signals:
    void sLocalClicked();
    void sAlbumClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_w;
    int m_h;
    int m_g;
    int m_textWidth;
    int m_textHeight;
    int m_x1 = 0, m_y1 = 0;
    int m_x2 = 0, m_y2 = 0;
    int m_tx1 = 0, m_ty1 = 0;
    int m_tx2 = 0, m_ty2 = 0;
    int m_buttonWidth = -1, m_buttonHeight = -1;
    int m_textBoxWidth = -1, m_textBoxHeight = -1;
};

#endif // TVADDDLG_H
