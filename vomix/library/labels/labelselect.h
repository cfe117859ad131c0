#ifndef LABELSELECT_H
#define LABELSELECT_H

#include <QColor>
#include <QFrame>
#include <QList>
#include <QVariantList>

class Button;
class QNetworkReply;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

// The speech bubble of style labels on the library page: a column of label
// buttons under a "全部" that lifts the filter; choosing one emits its name
// (empty for every style) and closes the bubble.
class LabelSelect : public QFrame
{
    Q_OBJECT

public:
    explicit LabelSelect(QWidget *parent = nullptr);
    ~LabelSelect() override;

    void setLabels(const QVariantList &labels);
    QList<Button *> buttons() const { return m_buttons; }
    Button *allButton() const { return m_allButton; }
    // The style the list is filtered by, drawn as chosen; empty for all.
    void setCurrentStyle(const QString &name);
    QString currentStyle() const { return m_current; }
    int displayState() const { return m_displayState; }

signals:
    void sByStyle(QString name);
    void sDisplay(int state);

public slots:
    void byStyle();
    void doDisplay(int state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void displayDone(QNetworkReply *reply, int state);

    QSpacerItem *m_spacer = nullptr;
    QList<Button *> m_buttons;
    Button *m_allButton = nullptr;
    QString m_current;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_inner = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    int m_displayState = 0;

    int m_pointerWidth = 12;
    int m_pointerHeight = 6;
    int m_pointerPosition = 70;
    QColor m_bodyColor = Qt::white;
    int m_radius = 5;
    QColor m_shadowColor = QColor(0, 0, 0, 100);
    int m_shadowWidth = 4;
};

#endif // LABELSELECT_H
