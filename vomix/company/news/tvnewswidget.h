/*
 * Declares the widget for one news entry, which keeps the entry's id, file address and type beside
 * the labels that show it. The id and address are read back from members, and a left-over entry is
 * reported outward by signals carrying that data rather than handled by the list reaching in.
 */
#ifndef TVNEWSWIDGET_H
#define TVNEWSWIDGET_H

#include <QStringList>
#include <QWidget>

class Button;
class QLabel;

// One entry of the news list: thumbnail, title, text and time.
class TVNewsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TVNewsWidget(QWidget *parent = nullptr);

    void setData(const QString &id, const QString &title, const QString &content, const QString &createTime,
                 const QString &thumbUrl, const QString &fileUrl);
    void setReadOnly(bool flag);
    void setType(int type);

    QString id() const { return m_id; }
    QString fileUrl() const { return m_fileUrl; }
    int type() const { return m_type; }
    QString title() const;
    QString content() const;
    QString time() const;
    // Hands out the label itself, so a picture set through it shows in this entry.
    QLabel *photoLabel() const { return lblPhoto; }
    Button *deleteButton() const { return btnDelete; }

signals:
    void sClicked(const QStringList &list);
    void sDelete(const QString &id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void doDelete();

private:
    QString m_id;
    QString m_fileUrl;
    // Starts at 0 so that type() has a defined value before one is set.
    int m_type = 0;
    QLabel *lblPhoto = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblContent = nullptr;
    QLabel *lblTime = nullptr;
    Button *btnDelete = nullptr;
};

#endif // TVNEWSWIDGET_H
