#ifndef BUTTON_H
#define BUTTON_H

#include <QColor>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QStringList>
#include <QVariant>

class QAction;
class QMovie;

// The program's push button: a label that paints one of three pictures
// (normal, hover, pressed) and a caption in the colour of that state. The
// catalogue trees also use it as a cell and store their record values on it.
// Tab reaches it (a mouse click leaves the focus where it was), and while it
// has the focus Space, Return and Enter press it as the mouse does.
class Button : public QLabel
{
    Q_OBJECT

public:
    enum State { Normal, Hover, Pressed };

    explicit Button(QWidget *parent = nullptr);
    ~Button() override;

    // Pictures: a path ending in "gif" becomes an animation played once per start.
    void setImages(const QString &normal, const QString &hover, const QString &pressed);
    void setImage(const QString &path);
    void setImage(const QPixmap &pixmap);
    void setPressedImage(const QString &path);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColors(const QString &normal, const QString &hover, const QString &pressed);
    void setTextColor(const QString &name);
    void setTextColor(int r, int g, int b);
    void setFontSize(int points);
    void setUnderline();
    void setHoverUnderline();
    void setTextIndent(int indent);
    void setFitPending(bool pending);
    void setImageCentered();
    bool imageCentered() const { return m_imageCentered; }
    // The shown picture's own size and the file it came from (empty for a
    // picture given as a pixmap): how far the button stretches it.
    QSize pictureSize() const { return frame(Normal).size(); }
    QString picturePath() const { return m_picturePath; }
    // The 69 x 29 confirm (white on the blue picture) or cancel button of
    // the program's dialogs.
    enum DialogRole { ConfirmRole, CancelRole };
    void applyDialogStyle(DialogRole role);
    void showFrame();
    void setBackgroundColor(const QString &colour);
    void setBackgroundColor(const QColor &colour);
    QString backgroundColor() const { return m_background; }
    void setTip(const QString &tip);
    QString tip() const { return m_tip; }

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    int checkParity() const { return m_checkParity; }
    // Gates hover, press and click; the widget is enabled or disabled too.
    void setEnabled(bool enabled);
    void setDeletable(bool deletable);
    Button *deleteButton() const { return m_deleteButton; }
    State state() const { return m_state; }

    // Catalogue values, stored for the category trees.
    void setId(const QString &id) { m_id = id; }
    QString id() const { return m_id; }
    void setParentId(const QString &id) { m_parentId = id; }
    QString parentId() const { return m_parentId; }
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }
    void setUnderValue(const QString &value) { m_underValue = value; }
    QString underValue() const { return m_underValue; }
    void setUnderFlag(bool on) { m_underFlag = on; }
    bool underFlag() const { return m_underFlag; }
    void setReplaceFlag(bool on) { m_replaceFlag = on; }
    bool replaceFlag() const { return m_replaceFlag; }
    void setCatalogueText(const QString &text) { m_catalogueText = text; }
    QString catalogueText() const { return m_catalogueText; }
    void setLibraryKey(const QString &key) { m_libraryKey = key; }
    QString libraryKey() const { return m_libraryKey; }
    void setCatalogueMark(bool on) { m_catalogueMark = on; }
    bool catalogueMark() const { return m_catalogueMark; }
    void setShareIds(const QString &ids);
    QStringList shareIds() const { return m_shareIds; }
    void setData(int key, const QVariant &value) { m_data.insert(key, value); }
    QVariant data(int key) const { return m_data.value(key); }
    void addChildButton(Button *button) { m_children.append(button); }
    bool hasChildButton(Button *button) const { return m_children.contains(button); }
    void removeChildButton(Button *button) { m_children.removeAll(button); }
    void moveChildButton(int from, int to) { m_children.move(from, to); }
    QList<Button *> childButtons() const { return m_children; }
    int counter() const { return m_counter; }

signals:
    void mousePressed();
    void mouseRelease();
    void clicked();
    void rightClicked();
    void doubleClicked();
    void delClicked();
    void sDelBtn();

public slots:
    void resetChecked();
    void normalMovieFrameChanged(int frame);
    void hoverMovieFrameChanged(int frame);
    void pressedMovieFrameChanged(int frame);
    void setCount();
    void deleteClick();
    void delBtn();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Offers the "删除" context menu; subclasses switch it on.
    bool m_deleteMenu = false;
    int m_counter = 0;

private:
    void loadState(State state, const QString &path);
    void showState(State state);
    void stopAtLastFrame(State state, int frame);
    QPixmap frame(State state) const;
    void fitFont();
    bool takesKeys() const;
    bool pressByKey();
    void releaseByKey();

    QPixmap m_pictures[3];
    QMovie *m_movies[3] = {nullptr, nullptr, nullptr};
    bool m_hasPictures = false;
    State m_state = Normal;
    QColor m_colors[3];
    QColor m_currentColor;

    QString m_text;
    QString m_tip;
    QString m_background;
    bool m_checked = false;
    int m_checkCount = 0;
    int m_checkParity = 0;
    bool m_fitPending = true;
    bool m_hoverUnderline = false;
    bool m_textIndentMode = false;
    int m_textIndent = 0;
    bool m_imageCentered = false;
    QString m_picturePath;
    bool m_enabled = true;
    // Space is held on the button: the click comes with its release
    bool m_spaceDown = false;
    bool m_hovered = false;
    bool m_frame = false;
    bool m_deletable = false;
    Button *m_deleteButton = nullptr;
    QAction *m_deleteAction = nullptr;

    QString m_id;
    QString m_parentId;
    QString m_underValue;
    int m_priority = 0;
    QStringList m_shareIds;
    QString m_catalogueText;
    QString m_libraryKey;
    bool m_underFlag = false;
    bool m_replaceFlag = false;
    bool m_catalogueMark = false;
    QMap<int, QVariant> m_data;
    QList<Button *> m_children;
};

#endif // BUTTON_H
