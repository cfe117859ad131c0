#ifndef OUTLINELABEL_H
#define OUTLINELABEL_H

#include <QLabel>

// White letters with a red rim, readable on any background.
class OutlineLabel : public QLabel
{
    Q_OBJECT

public:
    explicit OutlineLabel(const QString &text, QWidget *parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // OUTLINELABEL_H
