#ifndef VXMARKSETTINGDLG_H
#define VXMARKSETTINGDLG_H

#include "fullwindowdialog.h"

#include <QColor>

class QLineEdit;
class QPushButton;
class TipLabel;

// Edits a mark: a short text and a colour, handed back as "text:rgb(r,g,b)".
// Drawn as a card on a veil dimming its whole window.
class VXMarkSettingDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit VXMarkSettingDlg(QWidget *parent = nullptr);

    void setMark(const QString &mark);
    QString mark() const { return m_mark; }
    QColor colour() const { return m_colour; }
    QString text() const;

    static QString markText(const QString &text, const QColor &colour);

public slots:
    void addTag();
    void showColorPickDlg();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refillSwatch();

    QString m_mark;
    QColor m_colour{255, 68, 0};
    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_colourButton = nullptr;
    TipLabel *m_tip = nullptr;
};

#endif // VXMARKSETTINGDLG_H
