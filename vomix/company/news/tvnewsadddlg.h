#ifndef TVNEWSADDDLG_H
#define TVNEWSADDDLG_H

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class AddNewsTitleBar;
class Button;
class CaseDetailView;
class QComboBox;
class QLineEdit;
class QTextEdit;
class TVNewsAddDlgUtil;

// Creates one news item: title, text and pictures, the first of them the
// cover. Reports what it made to the news list with sAdd and sAddPhotoInfo.
class TVNewsAddDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TVNewsAddDlg(QWidget *parent = nullptr);

    void reset();

    QString itemId() const { return m_id; }
    QLineEdit *titleEdit() const { return letTitle; }
    QTextEdit *contentEdit() const { return tetCase; }
    CaseDetailView *photoView() const { return view; }
    QComboBox *typeBox() const { return comboBox; }
    Button *saveButton() const { return btnSave; }
    Button *cancelButton() const { return btnCancel; }
    TVNewsAddDlgUtil *util() const { return m_util; }

signals:
    void sAdd(const QStringList &list);
    void sAddPhotoInfo(const QVariantMap &map);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void upload();
    void doSave();
    void loadDataDone(const QString &content);

private:
    void setupForm();
    // `entry` is what was sent, kept with the request: the reply never reads the form.
    // `type` is -1 outside the Quenmara edition.
    void setupAddNews(const QString &content, QStringList entry, int type, const QStringList &newPaths);
    bool isQuenmara() const;

    TVNewsAddDlgUtil *m_util = nullptr;
    QString m_id = QStringLiteral("-1");
    // The item in the form: a new one with every reset, and a closed form
    // holds none, so the answer of an item the user left acts on nothing.
    quint64 m_item = 0;
    QStringList m_list;

    AddNewsTitleBar *add_news_title = nullptr;
    QLineEdit *letTitle = nullptr;
    QTextEdit *tetCase = nullptr;
    CaseDetailView *view = nullptr;
    QComboBox *comboBox = nullptr;
    Button *btnSave = nullptr;
    Button *btnCancel = nullptr;
};

#endif // TVNEWSADDDLG_H
