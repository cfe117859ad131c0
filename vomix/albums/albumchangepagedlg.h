#ifndef ALBUMCHANGEPAGEDLG_H
#define ALBUMCHANGEPAGEDLG_H

#include "albumaddpage.h"

#include <QPointer>
#include <QWidget>

class AlbumChangePageView;
class Button;
class QLabel;
class QPushButton;

// The batch page change over the album viewer: the album's pictures as
// cards to reorder, and batch tags for the cards picked in edit mode.
class AlbumChangePageDlg : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumChangePageDlg(QWidget *parent = nullptr);
    ~AlbumChangePageDlg() override;

    void loadPages(const QString &albumId);
    // "5,7," and "3,5," give "5,7,,3,": the chosen tags, then the current
    // ones not among them, and a closing comma.
    static QString mergeTags(const QString &chosen, const QString &current);

    AlbumChangePageView *view() const { return m_view; }
    Button *backButton() const { return m_btnBack; }
    QPushButton *batchSignButton() const { return m_btnBatchSign; }
    QPushButton *cancelBatchSignButton() const { return m_btnCancelBatchSign; }
    QPushButton *editButton() const { return m_btnEdit; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *yesButton() const { return m_btnYes; }
    AlbumAddPage *tagPicker() const { return m_tagPicker; }

signals:
    void sClose();

public slots:
    void closeCurrentDlg();
    void on_btn_yes_clicked();
    void on_btn_cancel_clicked();
    void hide();
    void changeTag();
    void changeTagDone(QString page, QString tagIds);
    bool saveEdit();
    void notSaveEdit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AlbumChangePageView *m_view = nullptr;
    Button *m_btnBack = nullptr;
    QLabel *m_lblTitle = nullptr;
    QPushButton *m_btnBatchSign = nullptr;
    QPushButton *m_btnCancelBatchSign = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnYes = nullptr;
    QPointer<AlbumAddPage> m_tagPicker;
};

#endif // ALBUMCHANGEPAGEDLG_H
