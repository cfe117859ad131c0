#ifndef ALBUMDESPEDITDLG_H
#define ALBUMDESPEDITDLG_H

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QVariantMap>

class Button;
class ColorDlg;
class FontDlg;
class QLabel;
class QTextEdit;
class TitleBar;

// Edits the text, font and colour of a description. The values last set or
// confirmed stay with the dialog between uses.
class AlbumDespEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AlbumDespEditDlg(QWidget *parent = nullptr);
    ~AlbumDespEditDlg() override;

    void setDescription(const QString &html, const QFont &font, const QColor &color);
    // {"content": HTML, "font": QFont, "color": QColor}
    QVariantMap description() const;

    // The caption on the title bar, the album's by default: the product
    // page names its own editor.
    void setCaption(const QString &caption);
    // What the text describes, named above it: a material's by default.
    void setSubject(const QString &subject);

    QTextEdit *editor() const { return m_edit; }
    ColorDlg *colorDialog() const { return m_colorDlg; }
    FontDlg *fontDialog() const { return m_fontDlg; }

signals:
    void doDespFinished(const QString &html, const QFont &font, const QColor &color);

public slots:
    void setFontBtnClicked();
    void setColorBtnClicked();
    void fontChanged(const QFont &font);
    void colorChanged(const QColor &color);
    void okBtnClicked();
    void cancleBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    QLabel *m_subject = nullptr;
    QTextEdit *m_edit = nullptr;
    Button *m_btnFont = nullptr;
    Button *m_btnColor = nullptr;
    Button *m_btnOk = nullptr;
    Button *m_btnCancel = nullptr;
    // Top-level windows of their own, so held apart from the dialog's children.
    ColorDlg *m_colorDlg = nullptr;
    FontDlg *m_fontDlg = nullptr;
    QString m_content;
    QFont m_font;
    QColor m_color;
};

#endif // ALBUMDESPEDITDLG_H
