#ifndef READRECORDWIDGET_H
#define READRECORDWIDGET_H

#include <QWidget>

class ReadRecordView;

// The "看了什么" page of the dealer activity panel.
class ReadRecordWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ReadRecordWidget(QWidget *parent = nullptr);

    void loadReadRecord(QString uid);

    ReadRecordView *view() const { return m_view; }

private:
    ReadRecordView *m_view = nullptr;
};

#endif // READRECORDWIDGET_H
