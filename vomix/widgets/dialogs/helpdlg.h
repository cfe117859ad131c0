#ifndef HELPDLG_H
#define HELPDLG_H

#include <QUrl>
#include <QWidget>

// Help window: four actions that open the maker's pages in the browser.
// The addresses and the two service accounts are settings, so an edition
// can point them elsewhere without a new build.
class HelpDlg : public QWidget
{
    Q_OBJECT

public:
    explicit HelpDlg(QWidget *parent = nullptr);

    static QUrl factoryPageUrl();
    static QUrl firstChatUrl();
    static QUrl secondChatUrl();
    static QUrl forumUrl();

public slots:
    void openUrl();
    void openFirstQ();
    void openSecondQ();
    void openForum();
};

#endif // HELPDLG_H
