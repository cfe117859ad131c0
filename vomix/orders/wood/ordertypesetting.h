#ifndef ORDERTYPESETTING_H
#define ORDERTYPESETTING_H

#include <QStringList>
#include <QWidget>

#include <functional>

class Button;
class QCheckBox;

// Switches the account between wood orders ("wood") and door-and-window
// orders ("alum"): the server learns it first, then the setting, and the
// program starts again so that every screen reads the new type.
class OrderTypeSetting : public QWidget
{
    Q_OBJECT

public:
    // Starts the program anew and ends this one; tests record instead.
    using Restarter = std::function<void(const QString &program, const QStringList &arguments)>;
    static void setRestarter(const Restarter &restarter);
    static void restartProgram();

    explicit OrderTypeSetting(QWidget *parent = nullptr);

    QCheckBox *woodCheck() const { return m_wood; }
    Button *saveButton() const { return m_btnSave; }

public slots:
    void doSave();

private:
    QCheckBox *m_wood;
    Button *m_btnSave;
    Button *m_btnClose;
};

#endif // ORDERTYPESETTING_H
