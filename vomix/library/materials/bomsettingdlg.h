#ifndef BOMSETTINGDLG_H
#define BOMSETTINGDLG_H

#include <QDialog>

class Button;
class QLabel;
class QSlider;
class TitleBar;

// The small tool window that darkens or lightens a material picture towards
// each of its four edges. Every slider move is reported at once, so the
// composition editor can show it live; "保存" stores the four values of the
// material on the server.
class BomSettingDlg : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int id READ id WRITE setId)
    Q_PROPERTY(int upValue READ upValue WRITE setUpValue)
    Q_PROPERTY(int downValue READ downValue WRITE setDownValue)
    Q_PROPERTY(int leftValue READ leftValue WRITE setLeftValue)
    Q_PROPERTY(int rightValue READ rightValue WRITE setRightValue)

public:
    explicit BomSettingDlg(QWidget *parent = nullptr);

    void setId(int id) { m_id = id; }
    int id() const { return m_id; }

    void setUpValue(int value);
    void setDownValue(int value);
    void setLeftValue(int value);
    void setRightValue(int value);
    int upValue() const;
    int downValue() const;
    int leftValue() const;
    int rightValue() const;

    Button *saveButton() const { return m_btnSave; }
    QSlider *upSlider() const { return m_sldUBright; }

signals:
    void sUBright(int value);
    void sDBright(int value);
    void sLBright(int value);
    void sRBright(int value);
    void sSaveDone();

public slots:
    void doSave();

private:
    QSlider *slider(const QString &name);

    TitleBar *m_title = nullptr;
    QLabel *m_lbBright = nullptr;
    QSlider *m_sldUBright = nullptr;
    QSlider *m_sldDBright = nullptr;
    QSlider *m_sldLBright = nullptr;
    QSlider *m_sldRBright = nullptr;
    Button *m_btnSave = nullptr;
    int m_id = 0;
};

#endif // BOMSETTINGDLG_H
