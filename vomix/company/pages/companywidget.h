#ifndef COMPANYWIDGET_H
#define COMPANYWIDGET_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "loadserial.h"
#include "waitcursor.h"

class Button;
class CompanyIntroduction;
class QLabel;
class QNetworkReply;
class QScrollArea;
class QVBoxLayout;
class TitleBar;

// The company presentation window: one introduction page per brand of the
// account, filled from the server or, in the reduced mode, from the local
// tables.
class CompanyWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyWidget(QWidget *parent = nullptr);

    void setPartHidden(bool hidden);
    bool isPartHidden() const { return m_partHidden; }
    void loadData();

    QList<CompanyIntroduction *> pages() const;
    Button *repairButton() const { return btnRepair; }
    Button *backButton() const { return btnBack; }

public slots:
    void doRepair();
    void doShareClicked();
    void doMouseClicked();

signals:
    void sClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setupForm();
    void showPages(const QString &text, quint64 serial);
    void loadLocalPages();
    void clearPages();
    CompanyIntroduction *addPage();
    bool pageInDialog() const;
    // Keeps `fill` for later while a page is under its own dialog: that
    // page is still on the stack and is replaced once the dialog returned.
    bool deferWhilePageInDialog(std::function<void()> fill);
    void pageDialogsClosed();
    // The brands of the setting "brand", empty parts kept.
    static QStringList brandEntries();

    bool m_partHidden = false;
    QList<QPointer<CompanyIntroduction>> m_pages;
    LoadSerial m_loads;
    std::function<void()> m_pendingFill;
    WaitCursor m_wait{WaitCursor::Later};

    TitleBar *m_title = nullptr;
    QWidget *titleWidget = nullptr;
    Button *btnBack = nullptr;
    QLabel *label = nullptr;
    Button *btnRepair = nullptr;
    QScrollArea *scrollArea = nullptr;
    QVBoxLayout *layout = nullptr;
};

#endif // COMPANYWIDGET_H
