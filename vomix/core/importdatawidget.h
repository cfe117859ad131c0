#ifndef IMPORTDATAWIDGET_H
#define IMPORTDATAWIDGET_H

#include <QDialog>

class Button;
class QLabel;
class QProgressBar;
class QThread;
class QTimer;
class TitleBar;
class Zip;

// The small window that imports the offline data package named on the
// command line into the picture cache before the sign-in window shows.
// The caller runs it modally after importPackage(); it closes itself when
// the package is in, or after saying why it could not be imported. Closing
// it early leaves the extraction running; the window going (or the program
// quitting) stops it.
class ImportDataWidget : public QDialog
{
    Q_OBJECT

public:
    explicit ImportDataWidget(QWidget *parent = nullptr);
    ~ImportDataWidget() override;

    void importPackage(QString path);

    // Outcome of the last import; the message is empty on success.
    bool succeeded() const { return m_ok; }
    QString errorText() const { return m_message; }
    bool isRunning() const { return m_zipThread != nullptr; }

signals:
    // The extraction has ended, whether the window is still open or not.
    void sImportDone(bool ok);

public slots:
    void doingImport();
    void importFinish();

private slots:
    void packageResult(bool ok, QString message);

private:
    void endRun();

    TitleBar *m_title = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_progressBar = nullptr;
    Button *m_btnCancel = nullptr;

    QString m_path;
    QTimer *m_timer = nullptr;
    int m_expectedTicks = 0;
    int m_tick = 0;

    // the running extraction
    QThread *m_zipThread = nullptr;
    Zip *m_zip = nullptr;
    bool m_ok = false;
    QString m_message;
};

#endif // IMPORTDATAWIDGET_H
