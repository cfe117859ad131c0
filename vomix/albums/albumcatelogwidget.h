#ifndef ALBUMCATELOGWIDGET_H
#define ALBUMCATELOGWIDGET_H

#include "button.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class AlbumUtilHolder;
class QAction;
class QSpacerItem;
class QVBoxLayout;

// The chapter panel at the side of the album viewer: one button per named
// page range of the album, with adding, editing and deleting chapters, and
// the tab that slides the panel in and out.
class AlbumCatelogWidget : public QWidget
{
    Q_OBJECT

public:
    // Data keys of a chapter button.
    enum { ChapterId = 256, FirstPage = 257, LastPage = 258, ChapterName = 259 };

    explicit AlbumCatelogWidget(QWidget *parent = nullptr);
    ~AlbumCatelogWidget() override;

    void loadData(const QString &albumId);
    void setPageCount(int count);
    void setReadOnly();
    int currentFirstPage() const;
    int currentLastPage() const;
    // No chapter is chosen any more; the buttons stay as they are.
    void clearChoice();

    int pageCount() const { return m_pageCount; }
    bool isReadOnly() const { return m_readOnly; }
    QList<Button *> chapterButtons() const { return m_chapterButtons; }
    Button *currentButton() const { return m_currentButton; }
    Button *addButton() const { return m_btnAdd; }
    Button *tabButton() const { return m_btnCatelog; }

    // "    " + the first page padded to three + "    " + the name.
    static QString chapterCaption(const QString &firstPage, const QString &name);

signals:
    void sCatelogClicked(int firstPage, int lastPage);
    void sShowCatelog();
    void sHideCatelog();

public slots:
    void showCatelogWidget();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void catelogClicked(Button *button);
    void addCatelog(QString info);
    void editCatelog(QString info);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fill(const QString &text);
    Button *appendChapter(const QString &id, const QString &name, const QString &first, const QString &last);
    void setChapterValues(Button *button, const QString &name, const QString &first, const QString &last);
    void showError(const QString &text);

    std::unique_ptr<AlbumUtilHolder> m_holder;
    QString m_albumId;
    int m_pageCount = 0;
    QList<Button *> m_chapterButtons;
    QPointer<Button> m_currentButton;
    QPointer<Button> m_contextButton;
    QAction *m_deleteAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_addAction = nullptr;
    bool m_readOnly = false;
    bool m_expanded = false;
    Button *m_btnAdd = nullptr;
    Button *m_btnCatelog = nullptr;
    QVBoxLayout *m_chapterLayout = nullptr;
    QSpacerItem *m_spacer = nullptr;
};

#endif // ALBUMCATELOGWIDGET_H
