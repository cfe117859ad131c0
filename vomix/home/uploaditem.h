#ifndef UPLOADITEM_H
#define UPLOADITEM_H

#include <QString>
#include <QWidget>

class Button;
class QLabel;
class QProgressBar;

// One queued upload in the upload list: its name, progress and a cancel link.
class UploadItem : public QWidget
{
    Q_OBJECT

public:
    explicit UploadItem(QWidget *parent = nullptr);

    void setData(const QString &key, const QString &name);
    void setProgress(qint64 done, qint64 total);

    QString key() const { return m_key; }
    QString name() const { return m_name; }
    QLabel *nameLabel() const { return m_lbName; }
    QProgressBar *progressBar() const { return m_progressBar; }
    Button *deleteButton() const { return m_btnDelete; }

    // The name as the row shows it: up to 5 bytes whole, else 4 bytes and "...".
    static QString shortName(const QString &name);

signals:
    void sDelete();

public slots:
    void doDelete();

private:
    QLabel *m_lbName;
    QProgressBar *m_progressBar;
    Button *m_btnDelete;
    QString m_key;
    QString m_name;
};

#endif // UPLOADITEM_H
