/*
 * Declares the list widget that ties the model, the server requests and the picture viewer
 * together; its owner supplies the date widget and handles the two add signals.
 */
#ifndef LOGISTICSVIEW_H
#define LOGISTICSVIEW_H

#include <QListView>

class LogisticsModel;
class LogisticsPhotoDlg;
class LogisticsUtil;
class QAction;
class QSortFilterProxyModel;
class XDateEdit;

// A dealer's logistics pictures for a date range, with the viewer on a
// double-click and a context menu to add, delete and refresh.
class LogisticsView : public QListView
{
    Q_OBJECT

public:
    explicit LogisticsView(QWidget *parent = nullptr);

    void setDateEdit(XDateEdit *dateEdit);
    void loadForClient(const QString &clientId);
    void showCurrentPhoto();

    LogisticsModel *logisticsModel() const { return m_model; }
    LogisticsPhotoDlg *photoDialog() const { return m_photoDlg; }
    QString clientId() const { return m_clientId; }

signals:
    // Both signals come from the menu actions; the view adds no entry itself.
    void sComputer();
    void sWeixin();

public slots:
    void refresh();
    void deleteLogistics();
    void loadDataDone(const QString &content);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    LogisticsModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    // Null until the first picture is shown.
    LogisticsPhotoDlg *m_photoDlg = nullptr;
    LogisticsUtil *m_util = nullptr;
    // The load command without its date range, which each request appends.
    QString m_commandBase;
    QAction *m_refresh = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_computer = nullptr;
    QAction *m_weixin = nullptr;
    // Set from outside; while it is null, refresh sends empty dates.
    XDateEdit *m_dateEdit = nullptr;
    QString m_clientId;
};

#endif // LOGISTICSVIEW_H
