#ifndef ALBUMADDPAGE_H
#define ALBUMADDPAGE_H

#include "albumtagrecord.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class Button;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;

// The tags of the album pages: one row per tag type with its tags and a
// "+添加" for a new tag, a last "+添加" for a new type, deletion from a
// right click. In selection mode the tags of the page are marked, a click
// toggles a tag and "确 定" hands the chosen ids on through sSave. Every
// read and write is a synchronous command on the album endpoint.
class AlbumAddPage : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumAddPage(QWidget *parent = nullptr);
    ~AlbumAddPage() override;

    // Keys of the values kept on the buttons.
    enum ButtonData { IdKey = 256, TypeKey = 257, KindKey = 258 };
    // Ids of the two kinds of "+添加" buttons.
    enum AddId { AddTypeId = -100, AddTagId = -200 };
    static constexpr int TagsPerRow = 6;

    void setSelectionMode(bool on) { m_selectionMode = on; }
    bool selectionMode() const { return m_selectionMode; }

    void setPage(int pageId, const QString &pageText);
    void loadTagTypes();
    // Whether the tag lists (and the page's own tags, when a page was set)
    // were read: only then is there a choice to hand on.
    bool tagsRead() const { return m_tagsRead; }
    // Called from a handler of sSave whose save failed: says why over this
    // window, which then stays open with the tags as picked.
    void refuseSave(const QString &reason);

    // The chosen tag ids, each preceded by ",".
    QString selection() const { return m_selection; }
    QString pageText() const { return m_pageText; }
    // Type, tag and "+添加" buttons, in the order they were made.
    QList<Button *> buttons() const { return m_buttons; }
    QLineEdit *nameField() const { return m_nameField; }

signals:
    void sSave(QString page, QString tagIds);

public slots:
    void addNewTag();
    void doSave();
    void doAddPage();

protected:
    void showEvent(QShowEvent *event) override;
    // Return takes 确定, the window's default; in the new tag's field it
    // adds the tag and goes no further, and Escape there drops the name
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TagType
    {
        AlbumTagRecord type;
        QList<AlbumTagRecord> tags;
    };

    void buildRows();
    void clearRows();
    Button *makeButton(const QString &caption, int width, int height);
    Button *makeAddButton(int id, int typeId);
    void showMark(Button *button, bool marked);
    void markPageTags();
    void toggleTag(Button *button);
    void openNameField(Button *button);
    void deleteItem(Button *button);
    void removeFromSelection(int tagId);
    int nextPriority() const;
    void warn(const QString &text);
    void tellUnreadable(const QString &failure, const QString &answer);

    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLineEdit *m_nameField = nullptr;
    QList<Button *> m_buttons;
    QList<TagType> m_types;
    QString m_pageText;
    QString m_selection;
    QString m_pageTags;
    QString m_pageTagsFailure;
    bool m_tagsRead = false;
    bool m_saveRefused = false;
    bool m_selectionMode = false;
    bool m_marksApplied = false;
    QPointer<Button> m_currentAdd;
};

#endif // ALBUMADDPAGE_H
