/*
 * Declares the toolbar widget, whose buttons either emit a plain signal or, for hot areas and
 * descriptions, send their current caption along. Code outside reaches the buttons through the
 * accessors and answers the signals.
 */
#ifndef ALBUMTITLE_H
#define ALBUMTITLE_H

#include <QWidget>

class ImageTextButton;
class QHBoxLayout;
class QPushButton;

// The toolbar across the top of the album viewer: a back button and eight
// picture buttons. It only turns presses into signals; the viewer acts.
class AlbumTitle : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumTitle(QWidget *parent = nullptr);

    void hideEditButtons();
    void resetDespText();
    void resetEditTexts();

    QPushButton *backButton() const { return m_btnBack; }
    ImageTextButton *setCoverButton() const { return m_setCover; }
    ImageTextButton *addPageButton() const { return m_addPage; }
    ImageTextButton *delPageButton() const { return m_delPage; }
    // The caption can be changed from outside through this pointer; doSaveConfirm and
    // doClickedArea both read it.
    ImageTextButton *addAreaButton() const { return m_addArea; }
    ImageTextButton *qrCodeButton() const { return m_qrCode; }
    ImageTextButton *qqShareButton() const { return m_qqShare; }
    ImageTextButton *addDespButton() const { return m_addDesp; }
    ImageTextButton *addTagButton() const { return m_addTag; }

signals:
    // Sent by the back button directly, and by doSaveConfirm when no save caption is up or the
    // user agrees to leave.
    void sClose();
    void sSetCover();
    void sAddPage();
    void sDelPage();
    // `text` is the caption at the time of the press, which tells adding from saving.
    void sAddArea(QString text);
    void sAddDesp(QString text);
    void sAddContent();
    void sCreateQRCode();
    void sQQShare();
    void sSearch(QString text);
    void sChangePage();

public slots:
    void hideTitle();
    void showTitle();
    void doClickedArea();
    void doClickedDesp();
    void doSaveConfirm();
    void showSearchWidget();
    void doSearch();

private:
    ImageTextButton *addButton(const QString &caption, const QString &picture);

    QPushButton *m_btnBack = nullptr;
    ImageTextButton *m_setCover = nullptr;
    ImageTextButton *m_addPage = nullptr;
    ImageTextButton *m_delPage = nullptr;
    ImageTextButton *m_addArea = nullptr;
    ImageTextButton *m_qrCode = nullptr;
    ImageTextButton *m_qqShare = nullptr;
    ImageTextButton *m_addDesp = nullptr;
    ImageTextButton *m_addTag = nullptr;
    // Filled by addButton, which needs it to be made first.
    QHBoxLayout *m_buttonLayout = nullptr;
};

#endif // ALBUMTITLE_H
