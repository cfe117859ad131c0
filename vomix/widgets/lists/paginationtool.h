#ifndef PAGINATIONTOOL_H
#define PAGINATIONTOOL_H

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

// Option map of the pager; keys are matched without regard to case.
using PaginationOptions = QVariantMap;

// The row of page controls under a paged table. The owner hands it the
// record count and page size; the pager says which page is current and which
// record indexes it covers. It holds no records itself.
class PaginationTool : public QWidget
{
    Q_OBJECT

public:
    explicit PaginationTool(QWidget *parent = nullptr);

    void setOptions(const QVariantMap &options);
    void setCurrentPageStyle(const QString &styleSheet);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void pageChanged(int pageIndex, int startIndex, int endIndex);

public slots:
    void onClicked();

private slots:
    void rebuild();

private:
    void addButton(const QString &caption, const QString &command);
    void addLabel(const QString &text);
    void addPageButtons(int from, int to);
    void markCurrentPage();
    void scheduleRebuild();

    int m_totalCount = 100;
    int m_perPageCount = 10;
    int m_displayCount = 10;
    int m_currentPage = 1;
    int m_edgeCount = 2;
    QString m_linkTo;
    QString m_prevText;
    QString m_nextText;
    QString m_ellipseText;
    bool m_showPrev = true;
    bool m_showNext = true;
    bool m_loadFirstPage = false;
    int m_pageCount = 0;
    QString m_currentPageStyle;
    QMap<QPushButton *, QString> m_commands;
    QLineEdit *m_pageBox = nullptr;

    QHBoxLayout *m_layout = nullptr;
    bool m_rebuildPending = false;
};

#endif // PAGINATIONTOOL_H
