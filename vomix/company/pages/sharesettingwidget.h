#ifndef SHARESETTINGWIDGET_H
#define SHARESETTINGWIDGET_H

#include <QDialog>
#include <QList>
#include <QString>

class Button;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The small panel under a company page's share button: one button per
// other brand of the account; a press copies the page brand's company
// settings to that brand. Without another brand it says so.
class ShareSettingWidget : public QDialog
{
    Q_OBJECT

public:
    explicit ShareSettingWidget(QWidget *parent = nullptr);

    void setBrand(const QString &brand);
    QString brand() const { return m_brand; }
    QList<Button *> buttons() const { return m_buttons; }
    QLabel *noneLabel() const { return m_none; }

signals:
    void sClicked();

public slots:
    // Shares to the brand of the pressed button.
    void doSave();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void shareTo(Button *button);

    QString m_brand;
    QList<Button *> m_buttons;
    QLabel *m_none = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *saBasic = nullptr;
    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *layout = nullptr;
};

#endif // SHARESETTINGWIDGET_H
