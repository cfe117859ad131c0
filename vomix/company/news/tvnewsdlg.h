#ifndef TVNEWSDLG_H
#define TVNEWSDLG_H

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QComboBox;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class TVNewsAddDlg;
class TVNewsDetailDlg;
class TVNewsDlgUtil;
class TVNewsWidget;
class TitleBar;

// The company's news items as a column of entries, newest on top. The
// company page embeds it without header; the older slideshow shows it as a
// window of its own.
class TVNewsDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TVNewsDlg(QWidget *parent = nullptr);
    ~TVNewsDlg() override;

    void hideHeader();
    void setReadOnly(bool flag);
    bool isReadOnly() const { return m_readOnly; }
    // Rebuilds every entry from a parsed "load_all_news" reply.
    void loadAllNews(const QVariantMap &reply);
    // Takes over the picture list and fills the thumbnail cache; the
    // entries stay as they are.
    void reloadAllNews(const QVariantMap &reply);

    // Entries from the top of the list down.
    QList<TVNewsWidget *> entries() const;
    QVariantList photoList() const { return m_photoList; }
    TVNewsAddDlg *addDialog() const;
    TVNewsDetailDlg *detailView() const;
    TVNewsDlgUtil *util() const { return m_util; }
    Button *addButton() const { return btnAdd; }
    Button *backButton() const { return btnBack; }
    QComboBox *typeFilter() const { return comboBox; }
    QWidget *header() const { return titleWidget; }

public slots:
    void doAdd(const QStringList &list);
    void addPhotoInfo(const QVariantMap &map);
    void newsClicked(const QStringList &list);
    void add_newsClicked(const QStringList &list);
    // Opens the entry dialog, made on first use and emptied on every call.
    void addNewsClicked();

signals:
    void sClose();
    void sAdd();
    void sDel();
    // An item was added: listeners reload what they show of the news.
    void sAddnewsDone();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void deleteNewsClicked(const QString &id);
    void typeChanged(int index);

private:
    void setupForm();
    void ensureDetailView();
    TVNewsWidget *findEntry(const QString &id) const;
    void askDelete(const QString &id);
    TVNewsWidget *makeEntry();
    static void cacheThumbnail(const QString &thumbUrl);

    TVNewsDlgUtil *m_util = nullptr;
    QPointer<TVNewsAddDlg> m_addDlg;
    QPointer<TVNewsDetailDlg> m_detailDlg;
    QVBoxLayout *m_contentLayout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QVariantList m_photoList;
    QList<QPointer<TVNewsWidget>> m_entries;
    // Entries whose delete question is open: they are on the stack under it,
    // so a reload meanwhile takes them off the list and leaves the deleting
    // to the press once it has returned.
    QList<QPointer<TVNewsWidget>> m_asking;
    bool m_readOnly = false;

    TitleBar *m_titleBar = nullptr;
    QWidget *titleWidget = nullptr;
    Button *btnBack = nullptr;
    QComboBox *comboBox = nullptr;
    Button *btnAdd = nullptr;
    Button *btnNews = nullptr;
    QScrollArea *scrollArea = nullptr;
};

#endif // TVNEWSDLG_H
