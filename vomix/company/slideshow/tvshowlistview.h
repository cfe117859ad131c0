#ifndef TVSHOWLISTVIEW_H
#define TVSHOWLISTVIEW_H

#include <QListView>

class TVSetModel;

// The slideshow's strip of items under the picture. Icons of rows the strip
// has not shown yet are loaded when it scrolls to them.
class TVShowListView : public QListView
{
    Q_OBJECT

public:
    explicit TVShowListView(QWidget *parent = nullptr);

    // The model whose icons the strip loads; the view shows it through a proxy.
    void setSetModel(TVSetModel *model) { m_setModel = model; }

public slots:
    void setIconDynamic();

signals:
    void sClicked(const QModelIndex &index);
    // The buttons placed over the strip go back on top.
    void sRaiseBtn();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TVSetModel *m_setModel = nullptr;
};

#endif // TVSHOWLISTVIEW_H
