#ifndef COLORDLG_H
#define COLORDLG_H

#include <QColor>
#include <QWidget>

class Button;
class QColorDialog;
class TitleBar;

// The toolkit's colour dialog in the program's own frame: title bar on
// top, the picture buttons below. A confirmed colour keeps its alpha.
class ColorDlg : public QWidget
{
    Q_OBJECT

public:
    explicit ColorDlg(QWidget *parent = nullptr);

    void setCurrentColor(const QColor &color);

    TitleBar *titleBar() const { return m_title; }
    QColorDialog *colorDialog() const { return m_dialog; }
    Button *confirmButton() const { return m_confirm; }
    Button *cancelButton() const { return m_cancel; }

signals:
    void colorSelected(const QColor &color);

public slots:
    void doAccept();

private:
    TitleBar *m_title = nullptr;
    QColorDialog *m_dialog = nullptr;
    Button *m_confirm = nullptr;
    Button *m_cancel = nullptr;
};

#endif // COLORDLG_H
