#ifndef LIBSHOWWDT_H
#define LIBSHOWWDT_H

#include <QList>
#include <QMap>
#include <QWidget>

class Button;
class QHBoxLayout;

// A row of buttons, one per library, that says which one was clicked.
class LibShowWdt : public QWidget
{
    Q_OBJECT

public:
    static const int IdRole = Qt::UserRole + 1;

    explicit LibShowWdt(QWidget *parent = nullptr);

    // One button per library (id -> name), replacing the row.
    void setLibraries(const QMap<QString, QString> &libraries);
    QList<Button *> buttons() const { return m_buttons; }

signals:
    void libChange(QString id, int position);

public slots:
    void btnClick();

private:
    QList<Button *> m_buttons;
    QHBoxLayout *m_layout = nullptr;
};

#endif // LIBSHOWWDT_H
