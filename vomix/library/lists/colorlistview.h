#ifndef COLORLISTVIEW_H
#define COLORLISTVIEW_H

#include "listview.h"

#include <QIcon>
#include <QPersistentModelIndex>

struct ColorInfo;

// The colours set for one product, and the product's pictures in each
// colour: binding, uploading, replacing and deleting those pictures.
class ColorListView : public ListView
{
    Q_OBJECT

public:
    explicit ColorListView(QWidget *parent = nullptr);
    ~ColorListView() override;

    void showPendingItems(bool all) override;
    void loadColorSetting(const QString &pid);
    void clickColorWithId(const QString &id);
    QList<int> colorList() const { return m_colourIds; }
    QString colorReplyText() const { return m_replyText; }
    static QVariantList colorMaps();
    void fillColorSettings(const QString &text);
    void fillAllColors(const QString &text);
    void showColorToProduct(const QList<int> &colourIds);
    const ColorInfo *currentColor() const { return m_current; }
    QMap<int, int> settingIds() const { return m_settingIds; }
    QAction *replaceAction() const { return m_replaceAction; }
    QAction *colourDeleteAction() const { return m_colourDeleteAction; }

signals:
    void sColorDone();
    void sColclicked(ColorInfo *colour);

public slots:
    void loadAllColor(QList<int> colourIds);
    void bindColor();
    void mutiBindColor();
    void uploadCtpDone(QString fileName, QString newId);
    void deleteColor();

private slots:
    void uploadGivenUp(QString objectUrl);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // An upload on its way: what to put back when the queue gives it up.
    struct SentPicture
    {
        QString path;
        QPersistentModelIndex index;
        QIcon oldIcon;
        int colourId = 0;
        bool hadSetting = false;
        int oldSettingId = 0;
        QVariant oldSetting;
    };

    QStandardItem *addColorItem(const QVariantMap &map);
    void loadOffLine(const QString &pid);
    void queueJob(int row, const QString &file, int colourId, const QString &id);
    void runUploads();
    // The answer to deleting the picture with setting id `settingId`, shown
    // at `row` when it was asked for.
    void deleteDone(const QString &reply, int settingId, const QPersistentModelIndex &row);

    QList<int> m_colourIds;
    QString m_replyText;
    QVariantList m_uploadQueue;
    QVariantMap m_settingsByColour;
    QMap<QString, int> m_uploadColours;
    QVariantMap m_colourCatalogue;
    ColorInfo *m_current = nullptr;
    QAction *m_colourDeleteAction = nullptr;
    QAction *m_replaceAction = nullptr;
    QMap<int, int> m_settingIds;
    QMap<int, int> m_boundSettingIds;
    QMap<int, QString> m_colourNames;
    bool m_uploading = false;
    QHash<QString, SentPicture> m_sent; // by object URL
};

#endif // COLORLISTVIEW_H
