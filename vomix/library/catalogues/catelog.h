#ifndef CATELOG_H
#define CATELOG_H

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "loadserial.h"

class Button;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QNetworkReply;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class WaitCursor;
class WaitDlg;

// The category column beside the thumbnails of a library screen: roots and
// their sub-categories of one library kind, read from the kind's local
// table. Selecting a category opens or closes its branch and emits its id.
class Catelog : public QWidget
{
    Q_OBJECT

public:
    // One category row from a table or a reply.
    struct Row
    {
        int id = 0;
        int priority = 0;
        int parentId = 0;
        int value3 = 0;
        int value4 = 0;
        QString name;
        QString shareIds;
        QString extra;
    };

    explicit Catelog(QWidget *parent = nullptr, bool largeStyle = false);
    ~Catelog() override;

    void setType(const QString &kind);
    QString type() const { return m_kind; }
    void setLibraryId(const QString &lid) { m_libraryId = lid; }
    QString libraryId() const { return m_libraryId; }
    void setLocalMode(bool on);
    bool localMode() const { return m_localMode; }
    void hideTitle();

    void refresh();
    void loadLocal();
    void loadJson(const QString &json);
    // Fills the column from the JSON array of categories `reply` answers;
    // a later load or fill makes it fill nothing.
    void loadReply(QNetworkReply *reply);
    bool showOnly(const QStringList &ids, const QString &name = QString());
    int contentHeight() const;
    QString currentName() const;
    void setItems(const QString &items, const QString &current);
    void selectItem(const QString &caption);

    QList<Button *> allItems() const { return m_allItems; }
    QList<Button *> visibleItems() const { return m_visibleItems; }
    QMap<QString, QString> names() const { return m_names; }
    QStringList rootNames() const { return m_rootNames; }
    QStringList subNames() const { return m_subNames; }
    Button *selectedItem() const { return m_selected; }
    Button *addButton() const { return m_btnAdd; }
    void setSelectMarker(int priority) { m_selectMarker = priority; }
    // The edit menu on a right click. Off by default: most trees only pick
    // a category; the library screens that edit categories turn it on.
    void setEditMenuEnabled(bool on) { m_editMenu = on; }
    bool editMenuEnabled() const { return m_editMenu; }

    bool keepSiblingsHidden = false;

signals:
    void clicked(QString id);
    void clickProduct(QString id, QString sortType);
    void clickedText(QString caption);
    void sNoCatelog();
    void sMove(int width, int height);
    void sAddBrand(QString name);
    // a delete was answered, whatever the answer
    void sDeleteOne();
    // the last category is gone
    void sDelete();
    void sBind(QString id);
    void sUnder(QString id, QString flag);
    void sReplace(QString id, QString flag);

public slots:
    void buttonClick();
    void setBtnEnable(bool enabled);
    void resetBtnState();

    // Editing. All but the add act on the item last right-clicked.
    void doAdd();
    void addSub();
    void doRename();
    void doDelete();
    void doMoveUp();
    void doMoveDown();
    void moveCatelog();
    void ShareCatlog();
    void doUnShare();
    void doBind();
    void doUnder();
    void doReplace();

private:
    // What the tree looked like before a swap, to put back when the server
    // refuses it.
    struct SwapState
    {
        QList<QPointer<Button>> order;
        QList<QPair<QPointer<Button>, int>> priorities;
        QList<QPair<QPointer<Button>, QList<QPointer<Button>>>> children;
        int otherId = 0;
        int currentId = 0;
        int otherPriority = 0;
        int currentPriority = 0;
    };

    void createActions();
    void connectActions();
    void showContextMenu();
    QWidget *dialogParent() const;
    bool askName(const QString &title, const QString &label, const QString &text, QString *name) const;
    void warn(const QString &text) const;
    QString endpoint() const;
    QString fullName(Button *item) const;
    QString captionFor(const QString &name) const;
    void sendAdd(const QString &name, const QString &parentId, QObject *control);
    void addCateDone(QNetworkReply *reply, const QString &kind, const QString &libraryId);
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void fillJson(const QString &json);
    // The category shown with this id, if the column still holds one.
    Button *itemById(const QString &id) const;
    Button *rootOf(Button *item) const;
    Button *previousRoot(Button *root) const;
    Button *nextRoot(Button *root) const;
    void exchangeBlocks(Button *a, Button *b);
    SwapState saveSwapState() const;
    void sendSwap(Button *other, Button *current, const SwapState &before);
    void swapDone(QNetworkReply *reply, const SwapState &before);
    void relayout();
    void refreshVisible();
    void dropItem(Button *item);
    void dropBranch(Button *item);
    QString targetLibrary() const;
    void setupUi();
    void clearItems();
    QList<Row> readRows() const;
    void buildFromRecords(const QList<Row> &rows);
    void createItem(const Row &row);
    void activateItem(Button *item);
    void selectAfterBuild(int startIndex = 0);
    QSize itemSize() const;

    QString m_kind;
    QString m_libraryId;
    QList<Button *> m_allItems;
    QList<Button *> m_visibleItems;
    QMap<QString, QString> m_names;
    QStringList m_rootNames;
    QStringList m_subNames;
    Button *m_selected = nullptr;
    Button *m_currentParent = nullptr;
    Button *m_marked = nullptr;
    Button *contextItem = nullptr;
    bool contextIsSub = false;
    int m_selectMarker = 0;
    int m_lastCreatedId = 0;
    bool m_localMode = false;
    bool m_collapseOnLeave = true;
    bool m_largeStyle = false;
    bool m_brandMode = false;
    bool m_editMenu = false;

    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QFrame *m_title = nullptr;
    QLabel *m_lbName = nullptr;
    Button *m_btnAdd = nullptr;
    QSpacerItem *m_endSpacer = nullptr;
    WaitDlg *m_wait = nullptr;

    QMenu *m_menu = nullptr;
    QMenu *m_moveMenu = nullptr;
    QMenu *m_shareMenu = nullptr;
    QAction *m_actAdd = nullptr;
    QAction *m_actAddSub = nullptr;
    QAction *m_actRename = nullptr;
    QAction *m_actDelete = nullptr;
    QAction *m_actUp = nullptr;
    QAction *m_actDown = nullptr;
    QAction *m_actBind = nullptr;
    QAction *m_actUnder = nullptr;
    QAction *m_actReplace = nullptr;
    QAction *m_actUnShare = nullptr;
    // greyed, shown signed in offline: the changes need the service
    QAction *m_actOffline = nullptr;
    // library id -> name, the targets of the two submenus
    QMap<QString, QString> m_libraries;
    WaitCursor *m_addWait = nullptr;
    bool m_swapPending = false;
    LoadSerial m_loads;
};

#endif // CATELOG_H
