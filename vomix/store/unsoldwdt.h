#ifndef UNSOLDWDT_H
#define UNSOLDWDT_H

#include <QWidget>

class UnsoldView;
class QLabel;

// The page of goods not on sale: the list and its count.
class UnsoldWdt : public QWidget
{
    Q_OBJECT

public:
    explicit UnsoldWdt(QWidget *parent = nullptr);

    UnsoldView *view() const { return m_view; }
    QLabel *countLabel() const { return m_count; }

public slots:
    void changeCount(int number);
    void loadDataDone(bool flag);

private:
    UnsoldView *m_view = nullptr;
    QLabel *m_count = nullptr;
};

#endif // UNSOLDWDT_H
