#ifndef VXYESORNODLG_H
#define VXYESORNODLG_H

#include "fullwindowdialog.h"

class QLabel;

// A yes/no question drawn as a card on a veil dimming its whole window.
class VXYesOrNoDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit VXYesOrNoDlg(QWidget *parent = nullptr);

    void setText(const QString &title, const QString &text);
    QString title() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
};

#endif // VXYESORNODLG_H
