#ifndef IMAGETEXTBUTTON_H
#define IMAGETEXTBUTTON_H

#include <QFont>
#include <QPen>
#include <QWidget>

// A picture with a one-line caption under it, the caption light on an
// orange halo. Acts on press. The setters only store: callers lay out and
// repaint when they are done.
class ImageTextButton : public QWidget
{
    Q_OBJECT

public:
    explicit ImageTextButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QString imageFileName() const { return m_imageFileName; }
    QFont textFont() const { return m_textFont; }
    int space() const { return m_space; }

signals:
    void pressed();

public slots:
    void setImageFileName(const QString &fileName) { m_imageFileName = fileName; }
    void setText(const QString &text) { m_text = text; }
    void setTextPen(const QPen &pen) { m_textPen = pen; }
    void setTextFont(const QFont &font) { m_textFont = font; }
    void setSpace(int space) { m_space = space; }
    QString text() const { return m_text; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageFileName;
    QString m_text;
    QPen m_textPen;
    QFont m_textFont;
    int m_space = 0;
};

#endif // IMAGETEXTBUTTON_H
