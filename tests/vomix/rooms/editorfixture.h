#ifndef EDITORFIXTURE_H
#define EDITORFIXTURE_H

// An area editor on a stored room, driven like a user drives it: QTest mouse
// and key events on the view, clicks on the panel's buttons.

#include "boundingitem.h"
#include "button.h"
#include "editdlg.h"
#include "editscene.h"
#include "editview.h"
#include "lineitem.h"
#include "localschema.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "rect.h"
#include "testpictures.h"
#include "vdatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace EditorFixture {

const QColor kPictureColour(128, 128, 128);

// Room `id` in the local tables with a 400 x 300 grey picture in the cache.
inline bool storeRoom(int id, const QString &regions = QString(), const QString &shelters = QString())
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("editor"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    const QString fileUrl = QStringLiteral("files/editor%1.jpg").arg(id);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM room WHERE id = ?"));
    query.addBindValue(id);
    query.exec();
    query.prepare(QStringLiteral("INSERT INTO room(id,name,select_area,shelter_area,bounding,file_url,pid) "
                                 "VALUES(?,?,?,?,'',?,0)"));
    query.addBindValue(id);
    query.addBindValue(QStringLiteral("room"));
    query.addBindValue(regions);
    query.addBindValue(shelters);
    query.addBindValue(fileUrl);
    if (!query.exec())
        return false;
    const QString path = PhotoManager::cachePathForUrl(fileUrl);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(VomixTest::encodedPicture(400, 300, kPictureColour));
    return true;
}

class Editor
{
public:
    explicit Editor(int roomId)
        : dlg(new EditDlg(QString::number(roomId)))
    {
        dlg->setLocalMode(true);
        dlg->setButtonsOff();
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
    }

    bool waitLoaded() { return QTest::qWaitFor([this] { return dlg->isLoaded(); }, 10000); }

    EditView *view() const { return dlg->view(); }
    EditScene *scene() const { return dlg->view()->scene(); }
    QWidget *viewport() const { return dlg->view()->viewport(); }
    Button *button(const QString &name) const { return dlg->findChild<Button *>(name); }

    QPoint at(const QPointF &scenePoint) const { return view()->mapFromScene(scenePoint); }
    // where a press at this scene point really lands
    QPointF snap(const QPointF &scenePoint) const { return view()->mapToScene(at(scenePoint)); }

    void click(const QString &buttonName) { QTest::mouseClick(button(buttonName), Qt::LeftButton); }
    // QTest moves a widget's mouse through the cursor position, which the
    // offscreen platform delivers without the held button: send the event
    void move(const QPointF &p)
    {
        const QPoint pos = at(p);
        QMouseEvent event(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, m_buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(const QPointF &p)
    {
        move(p);
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at(p));
        m_buttons = Qt::LeftButton;
    }
    void release(const QPointF &p)
    {
        m_buttons = Qt::NoButton;
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at(p));
    }
    void tap(const QPointF &p)
    {
        press(p);
        release(p);
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // press at every point in turn, moving there first, as a hand would
    void outline(const QList<QPointF> &points)
    {
        for (const QPointF &p : points)
            tap(p);
    }
    void keyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyRelease(view(), key, modifiers);
    }

    // Opens the context menu at the point and triggers the entry with this text.
    void contextMenu(const QPointF &p, const QString &entry)
    {
        VomixTest::PopupAnswerer::contextMenuAt(viewport(), at(p), entry);
    }

    std::unique_ptr<EditDlg> dlg;

private:
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

} // namespace EditorFixture

#endif // EDITORFIXTURE_H
