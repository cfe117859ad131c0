#ifndef EDITDLG_H
#define EDITDLG_H

#include "loadserial.h"

#include <QList>
#include <QWidget>

class AddCommand;
class Button;
class EditLogic;
class EditView;
class LineItem;
class QLabel;
class QSpacerItem;
class QUndoStack;
class Rect;

// The area editor: the room picture under a floating tool panel, in which
// the user draws, fine-tunes, deletes and names the areas and shelters of a
// room, undoes and redoes each step, and saves them.
class EditDlg : public QWidget
{
    Q_OBJECT

public:
    // The first load starts once control returns to the event loop, so a
    // local mode given right after construction applies to it.
    explicit EditDlg(const QString &roomId, QWidget *parent = nullptr);
    ~EditDlg() override;

    void loadRoom(const QString &roomId);
    void setLocalMode(bool local);
    void setButtonsOff();
    void movePanel(int x, int y);
    void moveBackButton(int x, int y);

    EditView *view() const { return m_view; }
    EditLogic *logic() const { return m_logic; }
    QUndoStack *undoStack() const { return m_undoStack; }
    // The room and its picture are in: only then can the areas be saved.
    bool isLoaded() const { return m_loaded; }
    // The last load came back without a picture (its download failed).
    bool pictureMissing() const { return m_pictureMissing; }

public slots:
    void setImage();
    void doSave();
    void undo();
    void redo();
    void quadrangle();
    void rectangle();
    void polygon();
    void shelter();
    void doModify();
    void doRemove();
    void deleteOne();
    void addRect(Rect *rect);
    void addLine(LineItem *line);
    void deleteRect(Rect *rect);
    void changeBackground();

signals:
    void regionChange();
    void sClose();
    void sRoomAreaChanged(int roomId);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    Button *addTool(const QString &name, const QString &caption, const QString &captionName);
    void startLoad(const QString &roomId);
    void chooseTool(Button *button, int mode);
    void toolsOff();
    void fitPanel();
    // True once the server and the local rows both hold the areas.
    bool saveAreas();
    void push(AddCommand *command);

    EditView *m_view = nullptr;
    QLabel *m_panel = nullptr;
    QSpacerItem *m_panelGap = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnRect = nullptr;
    Button *m_btnQuad = nullptr;
    Button *m_btnPoly = nullptr;
    Button *m_btnShelt = nullptr;
    Button *m_btnModify = nullptr;
    Button *m_btnUndo = nullptr;
    Button *m_btnRedo = nullptr;
    Button *m_btnRemove = nullptr;
    Button *m_btnSave = nullptr;
    QList<Button *> m_tools;
    QUndoStack *m_undoStack = nullptr;
    AddCommand *m_command = nullptr;
    EditLogic *m_logic = nullptr;
    bool m_localMode = false;
    bool m_loaded = false;
    bool m_pictureMissing = false;
    bool m_closingAfterSave = false;
    LoadSerial m_loads;
};

#endif // EDITDLG_H
