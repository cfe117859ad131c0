#ifndef PROPERTYDLG_H
#define PROPERTYDLG_H

#include <QDialog>
#include <QStringList>

class Button;
class QCheckBox;
class QComboBox;
class QLabel;
class comboBox;
class TitleBar;

// Names an area of a picture and sets how a picture fills it: display
// mode, flips and quarter turns. Every change is signalled at once so the
// caller's picture follows; the name is read back after the dialog is
// accepted. The name box keeps the names the user adds.
class PropertyDlg : public QDialog
{
    Q_OBJECT

public:
    explicit PropertyDlg(QWidget *parent = nullptr);

    QString name() const;
    int type() const;
    bool isHorizontal() const;
    bool isVertical() const;
    int angle() const { return m_angle; }

    void setName(const QString &name);
    void setType(int type);
    void setHorizontal(bool on);
    void setVertical(bool on);
    void setAngle(int quarterTurns);

    static QStringList builtInNames();

signals:
    void horiChange(int state);
    void vertiChange(int state);
    void typeChange(int index);
    void rotate();

public slots:
    void addDefaultName();
    void setRotate();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAngle();

    TitleBar *m_title = nullptr;
    comboBox *m_name = nullptr;
    QComboBox *m_type = nullptr;
    QCheckBox *m_horizontal = nullptr;
    QCheckBox *m_vertical = nullptr;
    Button *m_right = nullptr;
    Button *m_angleButton = nullptr;
    Button *m_yes = nullptr;
    Button *m_no = nullptr;
    int m_angle = 0;
};

#endif // PROPERTYDLG_H
