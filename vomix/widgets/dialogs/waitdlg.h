#ifndef WAITDLG_H
#define WAITDLG_H

#include <QWidget>

class QLabel;

// The translucent "正在加载..." box that screens lay over themselves while
// they load; the screen shows, moves and hides it.
class WaitDlg : public QWidget
{
    Q_OBJECT

public:
    explicit WaitDlg(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label = nullptr;
};

#endif // WAITDLG_H
