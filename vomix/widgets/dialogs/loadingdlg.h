#ifndef LOADINGDLG_H
#define LOADINGDLG_H

#include <QDialog>

class QLabel;
class QMovie;
class QProgressBar;

// The white "please wait" window shown while a new account's space is set
// up on the server. The caller closes it.
class LoadingDlg : public QDialog
{
    Q_OBJECT

public:
    explicit LoadingDlg(QWidget *parent = nullptr);

    QMovie *movie() const { return m_movie; }

private:
    QLabel *m_text = nullptr;
    QLabel *m_photo = nullptr;
    QProgressBar *m_progress = nullptr;
    QMovie *m_movie = nullptr;
};

#endif // LOADINGDLG_H
