#ifndef FEEDBACKDLG_H
#define FEEDBACKDLG_H

#include <QList>
#include <QWidget>

class Button;
class FeedBackDlgUtil;
class QCheckBox;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class TitleBar;

// The account's feedback: three preset complaints, a free suggestion, and
// the feedback sent before with the maker's replies.
class FeedBackDlg : public QWidget
{
    Q_OBJECT

public:
    explicit FeedBackDlg(QWidget *parent = nullptr);

    void loadFeedback();
    void clearForm();
    void addFeedbackItem(QString content, QString time, int type, QString reply, QString replyTime, bool append);

    // The texts of the listed entries, top to bottom.
    QStringList entryTexts() const;

    QCheckBox *photoBox() const { return m_ckbPhoto; }
    QCheckBox *wrongBox() const { return m_ckbWrong; }
    QCheckBox *hardBox() const { return m_ckbHard; }
    QTextEdit *moreEdit() const { return m_lnMore; }
    Button *confirmButton() const { return m_btnConfirm; }
    Button *cancelButton() const { return m_btnCancel; }

    // The text the list shows for a feedback of `type`.
    static QString typeText(int type, const QString &content);

public slots:
    void doUpload();
    void loadDataDone(QString text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Entry
    {
        QString content;
        int type = 0;
    };

    void uploadDone(const QString &text);

    FeedBackDlgUtil *m_util = nullptr;
    QString m_clientId;
    QString m_factoryId;
    TitleBar *m_title = nullptr;
    QVBoxLayout *m_entries = nullptr;
    QCheckBox *m_ckbPhoto = nullptr;
    QCheckBox *m_ckbWrong = nullptr;
    QCheckBox *m_ckbHard = nullptr;
    QLabel *m_lbPhone = nullptr;
    QTextEdit *m_lnMore = nullptr;
    Button *m_btnConfirm = nullptr;
    Button *m_btnCancel = nullptr;
    // what was sent and waits for the server's answer before it is listed
    QList<Entry> m_sent;
    QString m_sentTime;
};

#endif // FEEDBACKDLG_H
