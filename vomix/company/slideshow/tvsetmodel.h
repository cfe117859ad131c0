#ifndef TVSETMODEL_H
#define TVSETMODEL_H

#include <QList>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStringList>

// The pictures and videos of the older slideshow, one row each. Beside the
// rows the model keeps parallel lists (entry i belongs to row i) that the
// set-up view and the slideshow read. Icons are loaded lazily: after a
// clear only the first rows get theirs when added, the others when a view
// first shows them or anything below them (setIconDynamic).
class TVSetModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        SelectedRole = Qt::UserRole + 1,
        KindRole = Qt::UserRole + 2,
        VideoRole = Qt::UserRole + 3,
        ThumbUrlRole = Qt::UserRole + 10,
        FileUrlRole = Qt::UserRole + 20,
        LoadedRole = Qt::UserRole + 30,
        ProgressRole = Qt::UserRole + 31
    };

    // Rows added while fewer items than this are held get their icon at once.
    static constexpr int FirstBatch = 20;

    explicit TVSetModel(QObject *parent = nullptr);

    void appendItem(const QString &id, const QString &name, const QString &kind, int mark,
                    const QString &thumbUrl, const QString &fileUrl, bool isVideo);
    void clearItems();
    void removeItem(int row);

    QList<int> deletionMarks() const { return m_marks; }
    QList<int> shownFlags() const { return m_shown; }
    QList<int> videoFlags() const { return m_videos; }
    QStringList ids() const { return m_ids; }
    QStringList names() const { return m_names; }
    QStringList kinds() const { return m_kinds; }
    QStringList thumbUrls() const { return m_thumbUrls; }
    QStringList fileUrls() const { return m_fileUrls; }
    int itemCount() const { return m_count; }
    int iconCursor() const { return m_iconCursor; }
    QPixmap icon(int row) const { return m_icons.value(row); }
    int progress(int row) const { return m_progress.value(row, -1); }

    // Marks or unmarks a row for deletion.
    void setMark(int row, int mark);

    void setDeleteMode(bool on);
    void setNormalMode(bool on);
    bool isDeleteMode() const { return m_deleteMode; }
    bool isNormalMode() const { return m_normalMode; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString videoIcon(bool cached);

public slots:
    void setIconDynamic(const QModelIndex &lastVisible);
    void setProgress(int row, int percent);
    void downloadPicture(const QModelIndex &index);

private:
    // The thumbnail of a picture row, fetched into its cache file when missing.
    static QPixmap pictureIcon(const QString &thumbUrl);
    void reset();

    QList<int> m_marks;
    QList<int> m_shown;
    QList<int> m_videos;
    QStringList m_ids;
    QStringList m_names;
    QStringList m_kinds;
    QStringList m_thumbUrls;
    QStringList m_fileUrls;
    QList<QPixmap> m_icons;
    QList<int> m_progress;
    int m_count = 0;
    int m_iconCursor = FirstBatch;
    bool m_deleteMode = false;
    bool m_normalMode = true;
};

#endif // TVSETMODEL_H
