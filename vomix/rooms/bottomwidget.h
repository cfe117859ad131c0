#ifndef BOTTOMWIDGET_H
#define BOTTOMWIDGET_H

#include <QList>
#include <QPoint>
#include <QWidget>

class AccessoHoriView;
class BomListView;
class Button;
class QHBoxLayout;
class QVBoxLayout;
struct BomInfo;

// The bottom panel of a matching layout: one material list per material
// group of the product, switched by a row of tab buttons, and the
// accessories of a catalogue behind their own button.
class BottomWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BottomWidget(QWidget *parent = nullptr);
    ~BottomWidget() override;

    // A material list with its tab button captioned `name`, after the others.
    BomListView *addBomList(const QString &name);

    QList<BomListView *> bomLists() const { return m_boms; }
    QList<Button *> bomButtons() const { return m_buttons; }
    Button *currentButton() const { return m_current; }
    Button *accessoButton() const { return m_btnAccesso; }
    AccessoHoriView *accessoView() const { return m_accessoView; }
    QWidget *listArea() const { return m_listArea; }
    bool isShown() const { return m_shown; }

signals:
    void sBomChanged(BomInfo *bom, QString groupName, bool again);
    void sLoadBomDone();
    void sShowBottom(bool shown);
    void sAccessoCata(QPoint position);
    void sAccessoClick(QString id);

public slots:
    void showBottom();
    void resetBom();
    void loadAccesso(QString cid);
    void showAccessoCata();
    void showBottomByTV();
    void doCurrentChanged();
    void changeBom();
    void bomChanged(BomInfo *bom, bool again);
    void bomChanged(BomInfo *bom);

private:
    void setupUi();
    void announce(BomListView *list, BomInfo *bom, bool again);

    QList<BomListView *> m_boms;
    QList<Button *> m_buttons;
    Button *m_current = nullptr;
    Button *m_btnAccesso = nullptr;
    Button *m_btnShow = nullptr;
    AccessoHoriView *m_accessoView = nullptr;
    QWidget *m_listArea = nullptr;
    QHBoxLayout *m_tabLayout = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    bool m_shown = false;
};

#endif // BOTTOMWIDGET_H
