#include "editdlg.h"

#include "addcommand.h"
#include "button.h"
#include "confirmdlg.h"
#include "editlogic.h"
#include "editscene.h"
#include "editview.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "shapecommand.h"
#include "usernotice.h"
#include "vwait.h"
#include "warndlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

const QString kOffLook = QStringLiteral("background-color:#313434");
const QString kOnLook = QStringLiteral("background-color:rgb(255,58,0)");
// the height of the panel's background picture, and the room below the last tool
const int kPanelHeight = 686;
const int kPanelGap = 40;
const int kToolHeight = 50;

// Kept in the code: the resource table holds pictures only.
// Each rule names the panel's own children: a bare "*" or type rule would
// reach the question dialogs opened over the editor and paint white on white.
const char *const kStyleSheet = R"(
#EditDlg { background-color: black; }
#lblEditTitle > Button, #lblEditTitle > QLabel { font-family: "Microsoft YaHei"; font-size: 16px; color: white;
    background-color: transparent; background-repeat: no-repeat; }
#lblEditTitle > Button { margin-top: 8px; margin-left: 9px; border: none; border-radius: 5px;
    background-color: #313434; background-position: center; padding-left: 5px; padding-top: 3px; }
#lblEditTitle > QLabel { margin-left: 0px; }
#lblEditTitle { background-color: #1e2020; background-image: url(:/images/edit_bg.png);
                background-repeat: no-repeat; margin-top: 40px; margin-left: 3px; padding-top: 20px;
                padding-left: 2px; }
#lblEditRect, #lblEditModify, #lblEditUndo, #lblEditRedo, #lblEditRemove, #lblEditSave { margin-left: 5px; }
#btnEditBack { background-image: url(:/images/product_back_new.png); background-color: transparent; margin: 0px;
               border: none; background-repeat: no-repeat; background-position: center; }
#btnEditSave { background-image: url(:/images/edit_save.png); }
#btnEditUndo { background-image: url(:/images/edit_restore.png); }
#btnEditRedo { background-image: url(:/images/edit_revoke.png); }
#btnEditRect { background-image: url(:/images/edit_rect.png); }
#btnEditQuad { background-image: url(:/images/edit_quad.png); }
#btnEditPoly { background-image: url(:/images/edit_polygon.png); }
#btnEditShelt { background-image: url(:/images/edit_mask.png); }
#btnEditRemove { background-image: url(:/images/edit_empty.png); }
#btnEditModify { background-image: url(:/images/edit_adjust.png); }
)";

// Notes an Escape that reaches the question it watches.
class EscapeWatch : public QObject
{
public:
    explicit EscapeWatch(bool *seen)
        : m_seen(seen)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            *m_seen = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool *m_seen;
};

} // namespace

EditDlg::EditDlg(const QString &roomId, QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_undoStack = new QUndoStack(this);
    m_logic = new EditLogic(this);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnSave, &Button::clicked, this, &EditDlg::doSave);
    connect(m_btnUndo, &Button::clicked, this, &EditDlg::undo);
    connect(m_btnRedo, &Button::clicked, this, &EditDlg::redo);
    connect(m_btnQuad, &Button::clicked, this, &EditDlg::quadrangle);
    connect(m_btnRect, &Button::clicked, this, &EditDlg::rectangle);
    connect(m_btnPoly, &Button::clicked, this, &EditDlg::polygon);
    connect(m_btnShelt, &Button::clicked, this, &EditDlg::shelter);
    connect(m_btnModify, &Button::clicked, this, &EditDlg::doModify);
    connect(m_btnRemove, &Button::clicked, this, &EditDlg::doRemove);
    for (Button *tool : qAsConst(m_tools))
        connect(tool, &Button::clicked, this, &EditDlg::changeBackground);
    connect(m_view, &EditView::saddRect, this, &EditDlg::addRect);
    connect(m_view, &EditView::saddLine, this, &EditDlg::addLine);
    connect(m_view, &EditView::sdeleteLine, this, &EditDlg::deleteOne);
    connect(m_view, &EditView::sdeleteRect, this, &EditDlg::deleteRect);
    connect(m_view, &EditView::sredo, this, &EditDlg::redo);
    connect(m_view, &EditView::sundo, this, &EditDlg::undo);
    // a drag, a key step or a rename is one step of the history, which the
    // save question follows
    connect(m_view->scene(), &EditScene::sshapeChanged, this,
            [this](const EditScene::Shape &before, const EditScene::Shape &after) {
                m_undoStack->push(new ShapeCommand(m_view->scene(), before, after));
            });
    connect(m_logic, &EditLogic::setupDone, this, &EditDlg::setImage);

    const quint64 serial = m_loads.begin();
    QTimer::singleShot(0, this, [this, roomId, serial] {
        // loading clears the editor's items: not under a wait that holds them
        Fendal::VWait::whenQuiet(this, [this, roomId, serial] {
            if (m_loads.isLatest(serial))
                startLoad(roomId);
        });
    });
}

EditDlg::~EditDlg()
{
    // the commands hold items of the view's scene: they go first
    m_undoStack->clear();
}

void EditDlg::buildForm()
{
    setObjectName(QStringLiteral("EditDlg"));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setAutoFillBackground(true);
    setStyleSheet(QString::fromUtf8(kStyleSheet));

    m_view = new EditView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setGeometry(0, 0, width(), height());

    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("lblEditTitle"));
    m_panel->setFixedSize(78, kPanelHeight);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 0, 10);

    m_btnRect = addTool(QStringLiteral("btnEditRect"), tr("矩形"), QStringLiteral("lblEditRect"));
    m_btnQuad = addTool(QStringLiteral("btnEditQuad"), tr("四边形"), QStringLiteral("lblEditQuad"));
    m_btnPoly = addTool(QStringLiteral("btnEditPoly"), tr("多边形"), QStringLiteral("lblEditPoly"));
    m_btnShelt = addTool(QStringLiteral("btnEditShelt"), tr("遮挡区"), QStringLiteral("lblEditShelt"));
    m_btnModify = addTool(QStringLiteral("btnEditModify"), tr("微调"), QStringLiteral("lblEditModify"));
    m_btnUndo = addTool(QStringLiteral("btnEditUndo"), tr("撤销"), QStringLiteral("lblEditUndo"));
    m_btnRedo = addTool(QStringLiteral("btnEditRedo"), tr("恢复"), QStringLiteral("lblEditRedo"));
    m_btnRemove = addTool(QStringLiteral("btnEditRemove"), tr("清空"), QStringLiteral("lblEditRemove"));
    m_btnSave = addTool(QStringLiteral("btnEditSave"), tr("保存"), QStringLiteral("lblEditSave"));
    m_panelGap = new QSpacerItem(0, kPanelGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_panelGap);
    m_tools = {m_btnRect, m_btnQuad, m_btnPoly, m_btnShelt};
    for (Button *tool : qAsConst(m_tools))
        tool->setTip(QStringLiteral("OFF"));

    m_btnBack = new Button(this);
    m_btnBack->setObjectName(QStringLiteral("btnEditBack"));
    m_btnBack->setFixedSize(60, 60);
}

Button *EditDlg::addTool(const QString &name, const QString &caption, const QString &captionName)
{
    auto *button = new Button(m_panel);
    button->setObjectName(name);
    button->setFixedSize(50, kToolHeight);
    auto *label = new QLabel(caption, m_panel);
    label->setObjectName(captionName);
    m_panel->layout()->addWidget(button);
    m_panel->layout()->addWidget(label);
    return button;
}

void EditDlg::startLoad(const QString &roomId)
{
    m_loaded = false;
    m_pictureMissing = false;
    m_logic->load(roomId);
}

void EditDlg::loadRoom(const QString &roomId)
{
    // the history points at the items that the next picture replaces
    m_undoStack->clear();
    m_loads.dropAll();
    startLoad(roomId);
}

void EditDlg::setLocalMode(bool local)
{
    m_localMode = local;
    m_logic->setLocalMode(local);
}

void EditDlg::setButtonsOff()
{
    for (Button *tool : qAsConst(m_tools)) {
        tool->setTip(QStringLiteral("OFF"));
        tool->setStyleSheet(kOffLook);
    }
}

void EditDlg::movePanel(int x, int y)
{
    m_panel->move(x, y);
    fitPanel();
}

void EditDlg::fitPanel()
{
    // The tools take what they need from the panel's top to the window's
    // bottom: on a short screen the panel drops the room above its first
    // and below its last tool and around each face rather than cut off the
    // last one (保存); the room the back button takes stays.
    if (!m_panel || !m_panelGap || !m_btnBack)
        return;
    const int room = height() - m_panel->y();
    QLayout *layout = m_panel->layout();
    const auto lookOf = [this, layout](bool compact) {
        // the panel's own sheet, over the window's: a style change, so the
        // frame takes its new margins at once
        // below the back button where it hangs over the panel (its margin
        // above the picture is 40)
        const QRect back = m_btnBack->geometry();
        const bool under = back.right() >= m_panel->x() && back.left() <= m_panel->geometry().right();
        const int clear = under ? qMax(0, back.bottom() + 1 - m_panel->y() - 40) : 0;
        const QString look = compact ? QStringLiteral("#lblEditTitle { padding-top: %1px; }"
                                                      "#lblEditTitle > Button { margin-top: 2px; }")
                                               .arg(clear)
                                     : QString();
        if (m_panel->styleSheet() != look) {
            m_panel->setStyleSheet(look);
            // the same face, less room around it
            for (Button *tool : {m_btnRect, m_btnQuad, m_btnPoly, m_btnShelt, m_btnModify, m_btnUndo, m_btnRedo,
                                 m_btnRemove, m_btnSave})
                tool->setFixedHeight(compact ? kToolHeight - 6 : kToolHeight);
        }
        m_panelGap->changeSize(0, compact ? 0 : kPanelGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout->invalidate();
        return layout->totalMinimumSize().height();
    };
    int needed = lookOf(false);
    if (qMax(needed, kPanelHeight) > room)
        needed = lookOf(true);
    else
        needed = qMax(needed, kPanelHeight);
    m_panel->setFixedHeight(needed);
    // laid out now: a panel of the same height gets no resize to do it
    layout->activate();
}

void EditDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as the back button does; a line being drawn is taken
    // back by its release first
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && !m_view->isDrawing()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPanel();
}

void EditDlg::moveBackButton(int x, int y)
{
    m_btnBack->move(x, y);
    fitPanel();
}

void EditDlg::setImage()
{
    m_undoStack->clear();
    const QImage image(m_logic->picturePath());
    m_view->setGeometry(0, 0, width(), height());
    m_view->setImage(image);
    if (image.isNull()) {
        // Without the picture the stored areas have nothing to be measured
        // against: they are not shown, and the room's rows are not saved
        // over until a load brings the picture.
        m_loaded = false;
        m_pictureMissing = true;
        UserNotice::show(UserNotice::Warning, tr("提示"), tr("房间图片加载失败，无法编辑区域"));
        return;
    }
    m_pictureMissing = false;
    m_logic->buildPolygons(m_view->pixmapItem());
    m_view->setAreas(m_logic->regionPolygons(), m_logic->areaNames(), m_logic->shelterPolygons(),
                     m_logic->framePolygons());
    m_loaded = true;
}

void EditDlg::toolsOff()
{
    m_view->setRectangleTool(false);
    for (Button *tool : qAsConst(m_tools))
        tool->setChecked(false);
    m_btnModify->setChecked(false);
}

void EditDlg::push(AddCommand *command)
{
    m_command = command;
    m_undoStack->push(command);
    m_command = nullptr;
}

void EditDlg::chooseTool(Button *button, int mode)
{
    m_command = nullptr;
    EditScene *scene = m_view->scene();
    if (scene->isDrawing() || scene->wouldDiscardOpenLines(mode)) {
        ConfirmDlg question(this);
        question.setText(tr("若继续，未封闭区域将被删除"));
        question.setTitle(tr("提示"));
        if (question.exec() != 1)
            return;
        scene->discardCurrentLine();
        auto *command = new AddCommand(scene, AddCommand::DeleteLines);
        command->setLines(scene->openLines());
        command->setIndex(-1);
        push(command);
    }
    if (button->isChecked()) {
        button->setChecked(false);
        m_view->setRectangleTool(false);
        return;
    }
    scene->setMode(mode);
    for (Button *tool : qAsConst(m_tools))
        tool->setChecked(tool == button);
    m_btnModify->setChecked(false);
}

void EditDlg::rectangle() { chooseTool(m_btnRect, EditScene::RectangleTool); }
void EditDlg::polygon() { chooseTool(m_btnPoly, EditScene::PolygonTool); }
void EditDlg::quadrangle() { chooseTool(m_btnQuad, EditScene::QuadrangleTool); }
void EditDlg::shelter() { chooseTool(m_btnShelt, EditScene::ShelterTool); }

void EditDlg::changeBackground()
{
    auto *clicked = qobject_cast<Button *>(sender());
    if (!clicked)
        return;
    const bool on = clicked->tip() == QLatin1String("ON");
    setButtonsOff();
    if (!on) {
        clicked->setTip(QStringLiteral("ON"));
        clicked->setStyleSheet(kOnLook);
    }
}

void EditDlg::doModify()
{
    if (m_view->isDrawing())
        m_view->scene()->discardCurrentLine();
    if (m_btnModify->isChecked()) {
        m_btnModify->setChecked(false);
        m_view->setModifyTool(false);
        return;
    }
    m_btnModify->setChecked(true);
    m_view->setModifyTool(true);
    for (Button *tool : qAsConst(m_tools))
        tool->setChecked(false);
}

void EditDlg::doRemove()
{
    EditScene *scene = m_view->scene();
    if (scene->isDrawing())
        scene->discardCurrentLine();
    toolsOff();
    auto *command = new AddCommand(scene, AddCommand::Clear);
    // the open sides themselves, not the selection: a selected closed
    // outline is among the polygons already and open sides would be lost
    command->setLines(scene->openLines());
    command->setRects(scene->rects());
    command->setPolygons(scene->closedPolygons());
    push(command);
}

void EditDlg::deleteOne()
{
    EditScene *scene = m_view->scene();
    const QList<LineItem *> lines = scene->selectedOrOpenLines();
    auto *command = new AddCommand(scene, AddCommand::DeleteLines);
    command->setLines(lines);
    command->setIndex(scene->closedPolygons().indexOf(lines));
    push(command);
}

void EditDlg::addRect(Rect *rect)
{
    auto *command = new AddCommand(m_view->scene(), AddCommand::AddRect);
    command->setRect(rect);
    push(command);
}

void EditDlg::addLine(LineItem *line)
{
    auto *command = new AddCommand(m_view->scene(), AddCommand::AddLine);
    command->setLine(line);
    push(command);
}

void EditDlg::deleteRect(Rect *rect)
{
    auto *command = new AddCommand(m_view->scene(), AddCommand::DeleteRect);
    command->setRect(rect);
    push(command);
}

void EditDlg::undo()
{
    if (m_view->isDrawing())
        m_view->scene()->discardCurrentLine();
    m_undoStack->undo();
}

void EditDlg::redo()
{
    m_undoStack->redo();
}

void EditDlg::doSave()
{
    saveAreas();
}

// The drawing stays open, with its history and unsaved mark, until the
// server has taken the areas: a refused or timed-out save can be tried
// again, and the local rows never hold what the server does not.
bool EditDlg::saveAreas()
{
    if (!m_loaded) {
        // an empty list would overwrite the stored areas of a room still
        // loading, and areas without their picture would be "nan"
        qWarning() << "area save refused: the room and its picture have not loaded";
        if (m_pictureMissing)
            UserNotice::show(UserNotice::Warning, tr("提示"), tr("房间图片加载失败，区域未保存"));
        return false;
    }
    const SendGuard::Scope sending(m_btnSave);
    if (!sending)
        return false;

    const QVariantList regions = m_view->regionsForSave();
    const QString shelter = m_view->shelterText();
    QString message;
    bool ok = m_logic->postAreas(regions, shelter, &message);
    if (ok)
        ok = m_logic->saveLocal(regions, shelter, &message);
    if (!ok) {
        // a refusal always says why: a save with no answer at all left no words
        if (message.trimmed().isEmpty())
            message = ReplyFailure::reason(QString());
        WarnDlg warning(window());
        warning.setText(tr("保存出错:") + message);
        warning.setTitle(tr("提示"));
        warning.exec();
        return false;
    }

    // what is drawn now is what the server holds: the clean state
    m_undoStack->clear();
    toolsOff();
    emit sRoomAreaChanged(m_logic->roomId().toInt());
    emit regionChange();
    if (!m_closingAfterSave)
        close();
    return true;
}

void EditDlg::closeEvent(QCloseEvent *event)
{
    // Asked only when the drawing differs from what was loaded or last
    // saved: steps taken back to where it was leave the history clean.
    // Nothing can be saved before the room and its picture are in.
    if (m_loaded && !m_undoStack->isClean()) {
        ConfirmDlg question(this);
        question.setText(tr("退出前，确认保存？"));
        question.setTitle(tr("提示"));
        // 取消 leaves without saving; the question's × and Escape take back
        // the leaving itself, the one way to go on drawing
        bool stay = false;
        if (auto *cross = question.findChild<Button *>(QStringLiteral("btnClose")))
            connect(cross, &Button::clicked, &question, [&stay] { stay = true; });
        EscapeWatch escape(&stay);
        question.installEventFilter(&escape);
        const int answer = question.exec();
        if (answer != 1 && (stay || question.isClosed())) {
            event->ignore();
            return;
        }
        if (answer == 1) {
            m_closingAfterSave = true;
            const bool saved = saveAreas();
            m_closingAfterSave = false;
            if (!saved) {
                // what was drawn is still only here: stay to try again
                event->ignore();
                return;
            }
        }
    }
    emit sClose();
    toolsOff();
    event->accept();
}
