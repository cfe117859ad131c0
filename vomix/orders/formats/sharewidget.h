#ifndef SHAREWIDGET_H
#define SHAREWIDGET_H

#include "waitcursor.h"

#include <QList>
#include <QWidget>

class Button;
class QGridLayout;
class QNetworkReply;
class ShareTemplet;
class TitleBar;

// Copies one part of an order format (or a product attribute set) to the
// product catalogues the user ticks; the server overwrites their settings.
class ShareWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShareWidget(QWidget *parent = nullptr);

    void loadCatalogs();
    void setShareType(const QString &type, const QString &scriptId);

    QString shareType() const { return m_shareType; }
    QString scriptId() const { return m_scriptId; }
    QString title() const;
    QList<ShareTemplet *> rows() const { return m_rows; }

public slots:
    void doSave();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadCatlogDone(QNetworkReply *reply);
    void doSaveDone(QNetworkReply *reply);

    QString m_shareType = QStringLiteral("0");
    QString m_scriptId;
    QList<ShareTemplet *> m_rows;
    TitleBar *m_title;
    QGridLayout *m_layout;
    Button *m_btnSave;
    Button *m_btnClose;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // SHAREWIDGET_H
