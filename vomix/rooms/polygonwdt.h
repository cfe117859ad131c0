#ifndef POLYGONWDT_H
#define POLYGONWDT_H

#include <QDialog>
#include <QPoint>
#include <QString>

class Button;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QNetworkReply;

// How a room area is tiled with door leaves: counts side by side and one
// above the other, a style each way, flips and the overlap pattern. Every
// change goes out at once through the signals, so the opener redraws the
// area while the user chooses; "保 存" also stores the values.
class PolygonWdt : public QDialog
{
    Q_OBJECT

public:
    PolygonWdt(int roomId, QWidget *parent = nullptr);
    ~PolygonWdt() override;

    void setNoSave(bool noSave) { m_noSave = noSave; }
    void setSelectArea(const QString &area) { m_selectArea = area; }
    QString selectArea() const { return m_selectArea; }
    // The area's values; only the first call connects the controls.
    void setAreaValues(int count, int overlap, int hflip, int vcount, int vflip, int hstyle, int vstyle);

signals:
    void hNumberChange(int index);
    void vNumberChange(int index);
    void styleChange(int index);
    void vstyleChange(int index);
    void hMirror(int state);
    void vMirror(int state);
    void repeatChange(int index);
    void sByGroup(int state);

public slots:
    void saveCount();
    void addRepeat(int index);
    void changeVnumber(int index);
    void repeatHide(int state);
    void repeatHide();
    void OnOK();
    void OnCancel();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void connectControls();
    static void saveDone(QNetworkReply *reply);

    int m_roomId;
    QString m_selectArea;
    bool m_verticalSplit = false;
    bool m_noSave = false;
    bool m_connected = false;
    bool m_dragging = false;
    QPoint m_lastGlobal;

    QFrame *m_dlgWidget = nullptr;
    QFrame *m_mainFrame = nullptr;
    QLabel *m_lblTitle = nullptr;
    Button *m_btnClose = nullptr;
    QLabel *m_lbNumber = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_cbxCount = nullptr;
    QComboBox *m_cbxHStype = nullptr;
    QComboBox *m_cbxVCount = nullptr;
    QComboBox *m_cbxVStyle = nullptr;
    QCheckBox *m_ckbGroup = nullptr;
    QComboBox *m_cbxRepeat = nullptr;
    QCheckBox *m_ckbHorizontal = nullptr;
    QCheckBox *m_ckbVertical = nullptr;
    Button *m_lblOk = nullptr;
    Button *m_lblCancel = nullptr;
};

#endif // POLYGONWDT_H
