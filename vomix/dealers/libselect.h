/*
 * Declares a dialog built around two lists of check boxes, one for libraries and one for rights.
 * The caller passes in the libraries, the current selection and a client id. Afterwards
 * isChanged() tells whether the user's choice differs from what clearChanged() last settled.
 */
#ifndef LIBSELECT_H
#define LIBSELECT_H

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class Button;
class QCheckBox;
class QVBoxLayout;
class TitleBar;

// Which of the factory's libraries a dealer may use, with the (hidden)
// edit right per library; saved on the server in one command.
class LibSelect : public QDialog
{
    Q_OBJECT

public:
    explicit LibSelect(QWidget *parent = nullptr);

    void setLibraries(const QMap<QString, QString> &libraries);
    void setSelection(const QString &libs, const QString &rights);
    void clearChanged() { m_changed = false; }
    bool isChanged() const { return m_changed; }
    void setClientId(const QString &id) { m_clientId = id; }

    // The list is a copy, but its pointers lead to the dialog's own boxes, so ticking one through
    // it changes the dialog.
    QList<QCheckBox *> libraryBoxes() const { return m_libBoxes; }
    QList<QCheckBox *> rightBoxes() const { return m_rightBoxes; }

signals:
    void libChanged(const QString &libs);
    void sEdit(int index, int state);

public slots:
    void confirm();
    void cancel();
    void stateChanged(int state);
    void editChange(int state);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void boxChanged(QObject *box);

    QList<QCheckBox *> m_libBoxes;
    QList<QCheckBox *> m_rightBoxes;
    QString m_clientId;
    // Starts false, so a new dialog reports no change.
    bool m_changed = false;
    TitleBar *m_title = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // LIBSELECT_H
