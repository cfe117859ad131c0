#ifndef UPLOADDLG_H
#define UPLOADDLG_H

#include <QDialog>
#include <QList>
#include <QStringList>

class Button;
class QHBoxLayout;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class TitleBar;
class UploadItem;

// The upload queue as a list (one row per queued file), or, after
// showErrors(), the list of failed uploads read from "upload_error".
class UploadDlg : public QDialog
{
    Q_OBJECT

public:
    explicit UploadDlg(QWidget *parent = nullptr);
    ~UploadDlg() override;

    void setProgress(qint64 done, qint64 total, const QString &key);
    void showErrors();

    QStringList keys() const { return m_keys; }
    QList<UploadItem *> items() const { return m_items; }
    QStringList shownErrorIds() const { return m_shownIds; }
    // Texts of the failed-upload rows, one list of four per row.
    QList<QStringList> errorRows() const;
    TitleBar *titleBar() const { return m_title; }
    Button *clearButton() const { return m_btnClear; }
    Button *confirmButton() const { return m_btnConfirm; }

    static QString kindLabel(const QString &tableName);
    // A failure's code as the list shows it: the names earlier versions
    // stored in words, any other code as it is.
    static QString codeLabel(const QString &code);

signals:
    void sDelete(QString key);

public slots:
    void addItem(QString key, QString name);
    void threadDelete(QString key);
    void doDelete();
    void doClearError();
    void doClose();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TitleBar *m_title;
    QScrollArea *m_scrollArea;
    QVBoxLayout *m_layout;
    Button *m_btnClear;
    Button *m_btnConfirm;
    QSpacerItem *m_spacer;
    QStringList m_keys;
    QList<UploadItem *> m_items;
    QList<QWidget *> m_errorWidgets;
    QList<QHBoxLayout *> m_errorLayouts;
    QStringList m_shownIds;
};

#endif // UPLOADDLG_H
