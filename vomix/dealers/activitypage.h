#ifndef ACTIVITYPAGE_H
#define ACTIVITYPAGE_H

#include <QList>
#include <QWidget>

class QSpacerItem;
class QVBoxLayout;

// A page of the dealer activity panel that lists one dealer's records as
// rows on white, top to bottom, in a scrolled column.
class ActivityPage : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityPage(QWidget *parent = nullptr);
    ~ActivityPage() override;

protected:
    // The rows shown before go; the page takes the new ones.
    void showRows(const QList<QWidget *> &rows);

private:
    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QList<QWidget *> m_shown;
};

#endif // ACTIVITYPAGE_H
