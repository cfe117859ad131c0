#ifndef LABELBUTTON_H
#define LABELBUTTON_H

#include <QLabel>

// A text label that acts as a link: coloured, underlined unless told
// otherwise, a pointing hand under the mouse and a click signal.
class LabelButton : public QLabel
{
    Q_OBJECT

public:
    explicit LabelButton(QWidget *parent = nullptr);

    void setColor(const QString &colourName);
    void setUnderline(bool underline);
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // Carried by clicked(int); 0 until set.
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

signals:
    void clicked();
    void clicked(int tag);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyStyle();

    bool m_pressed = false;
    bool m_underline = true;
    bool m_clickable = true;
    int m_tag = 0;
    QString m_colour = QStringLiteral("blue");
    QString m_style;
};

#endif // LABELBUTTON_H
