#ifndef COLORADDVIEW_H
#define COLORADDVIEW_H

#include <QListView>
#include <QStringList>

class ColorAddViewUtil;
class ColorModel;
class QSortFilterProxyModel;

// The colour thumbnails of the colour picker. Each press ticks or unticks a
// colour (a green frame and the hook mark); the ticked ids outlive reloads.
class ColorAddView : public QListView
{
    Q_OBJECT

public:
    explicit ColorAddView(QWidget *owner = nullptr);
    ~ColorAddView() override;

    void clearItems();
    void setIds(const QString &ids);
    void setAllSelected(bool all);
    QString selectedIds() const;
    QString selectedName() const;
    QStringList tickedIds() const { return m_selected; }
    QString catalogueId() const { return m_cid; }

    ColorModel *colorModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    ColorAddViewUtil *util() const { return m_util; }

    static void drawCheckMark(QPixmap &picture);

public slots:
    void loadData(QString cid, QString key);
    void filter(QString keywords);
    void setupData(QString content);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void toggleItem(const QPoint &pos);

private slots:
    void cancelDownload();

private:
    static QPixmap cachedPicture(const QString &thumbUrl);

    ColorModel *m_model;
    QSortFilterProxyModel *m_proxy;
    ColorAddViewUtil *m_util;
    QStringList m_selected;
    QString m_cid;
    bool m_download = true;
};

#endif // COLORADDVIEW_H
