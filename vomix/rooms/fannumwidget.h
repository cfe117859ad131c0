#ifndef FANNUMWIDGET_H
#define FANNUMWIDGET_H

#include <QWidget>

class QCheckBox;
class QComboBox;
class QNetworkReply;

// A panel for the door leaves of one room area: counts, styles, mirrors and
// the overlap pattern. It reports each change as the tiling dialog does and
// saves the area's values on the server.
class FanNumWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FanNumWidget(QWidget *parent = nullptr);

    void setSelectArea(const QString &area) { m_selectArea = area; }
    QString selectArea() const { return m_selectArea; }

signals:
    void hNumberChange(int index);
    void vNumberChange(int index);
    void hMirror(int state);
    void vMirror(int state);
    void repeatChange(int index);
    void styleChange(int index);
    void vstyleChange(int index);
    void sByGroup(int state);

public slots:
    void save();
    void addRepeat(int countIndex);
    void changeVnumber(int rowIndex);
    void repeatHide(int state);
    void repeatHide();

private:
    void buildForm();
    void saveDoorCount();
    static void saveDone(QNetworkReply *reply);
    static void showSaveFailure(const QString &text);

    QComboBox *m_cbxCount = nullptr;
    QComboBox *m_cbxHStype = nullptr;
    QComboBox *m_cbxVCount = nullptr;
    QComboBox *m_cbxVStyle = nullptr;
    QComboBox *m_cbxRepeat = nullptr;
    QCheckBox *m_ckbGroup = nullptr;
    QCheckBox *m_ckbHorizontal = nullptr;
    QCheckBox *m_ckbVertical = nullptr;
    QString m_selectArea;
    bool m_severalRows = false;
};

#endif // FANNUMWIDGET_H
