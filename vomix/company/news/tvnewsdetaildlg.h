#ifndef TVNEWSDETAILDLG_H
#define TVNEWSDETAILDLG_H

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class Button;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TitleBar;

// One news item in full: title, time, text and its pictures at up to the
// text's width.
class TVNewsDetailDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TVNewsDetailDlg(QWidget *parent = nullptr);

    // An item of the server load: pictures from the cache, fetched when missing.
    void showNews(const QStringList &entry, const QVariantList &pictures);
    // An item made in this run: pictures are local files.
    void showAddedNews(const QStringList &entry, const QVariantList &pictures);

    QList<QLabel *> pictureLabels() const;
    QLabel *titleLabel() const { return lblTitle; }
    QLabel *contentLabel() const { return lblContent; }
    QLabel *timeLabel() const { return lblTime; }

private:
    void fill(const QStringList &entry, const QVariantList &pictures, bool local);
    void addPicture(const QString &file, int limit, bool scaleContents);

    QList<QLabel *> m_labels;
    TitleBar *m_titleBar = nullptr;
    QWidget *titleWidget = nullptr;
    Button *btnBack = nullptr;
    Button *btnNews = nullptr;
    QScrollArea *scrollArea_2 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblContent = nullptr;
    QVBoxLayout *layout = nullptr;
};

#endif // TVNEWSDETAILDLG_H
