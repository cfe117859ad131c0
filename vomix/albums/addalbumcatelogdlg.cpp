/*
 * Builds a frameless dialog that takes a chapter's name and page range and hands them on as one
 * text. The page boxes start empty, so setPageCount has to run before setValues: a box that is not
 * editable takes only a text it already lists. Confirming checks the order of the two pages, emits
 * sAddCatelog and closes; cancelling closes without a signal.
 */
#include "addalbumcatelogdlg.h"

#include "button.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

AddAlbumCatelogDlg::AddAlbumCatelogDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    auto *layout = new QVBoxLayout(this);
    m_title = new TitleBar(this);
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    layout->addWidget(m_title);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("章节名称"), this));
    m_letName = new QLineEdit(this);
    m_letName->setObjectName(QStringLiteral("letName"));
    nameRow->addWidget(m_letName);
    layout->addLayout(nameRow);

    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(tr("从"), this));
    m_cbxStart = new QComboBox(this);
    m_cbxStart->setObjectName(QStringLiteral("cbxStart"));
    m_cbxStart->setEditable(false);
    m_cbxStart->setFixedWidth(50);
    pageRow->addWidget(m_cbxStart);
    pageRow->addWidget(new QLabel(tr("页到"), this));
    m_cbxEnd = new QComboBox(this);
    m_cbxEnd->setObjectName(QStringLiteral("cbxEnd"));
    m_cbxEnd->setEditable(false);
    m_cbxEnd->setFixedWidth(50);
    pageRow->addWidget(m_cbxEnd);
    pageRow->addWidget(new QLabel(tr("页"), this));
    pageRow->addStretch();
    layout->addLayout(pageRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->setFixedSize(69, 29);
    m_btnYes->setText(tr("确定"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setText(tr("取消"));
    m_btnNo->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                       QStringLiteral(":/images/cancel_press.png"));
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);
    layout->addLayout(buttons);

    connect(m_btnYes, &Button::clicked, this, &AddAlbumCatelogDlg::confirm);
    connect(m_btnNo, &Button::clicked, this, &QDialog::close);
    connect(m_letName, &QLineEdit::returnPressed, m_cbxStart, [this] { m_cbxStart->setFocus(); });

    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Subtracting half the dialog's size puts its middle, not its corner, on the screen's
        // middle, so adjustSize has to come first. On a 1920x1040 area a 300x200 dialog moves to
        // (959 - 149, 519 - 99) = (810, 420).
        move(available.center() - rect().center());
    }
}

void AddAlbumCatelogDlg::setPageCount(int n)
{
    // Appends to what the boxes already hold, so it is meant to run once per dialog; a count of 0
    // or less adds nothing.
    for (int i = 1; i <= n; ++i) {
        m_cbxStart->addItem(QString::number(i));
        m_cbxEnd->addItem(QString::number(i));
    }
}

void AddAlbumCatelogDlg::setValues(const QStringList &values)
{
    // value() gives an empty text for an entry the list lacks, so a short list is no error. A page
    // number the boxes do not list leaves their current choice as it was.
    m_letName->setText(values.value(0));
    m_cbxStart->setCurrentText(values.value(1));
    m_cbxEnd->setCurrentText(values.value(2));
}

void AddAlbumCatelogDlg::confirm()
{
    const QString first = m_cbxStart->currentText();
    const QString last = m_cbxEnd->currentText();
    // Compared as numbers, since as texts "10" would come before "9". Equal pages pass: a chapter
    // may be a single page.
    if (last.toInt() < first.toInt()) {
        WarnDlg dialog(window());
        dialog.setText(tr("尾页数不能小于首页！"));
        dialog.exec();
        return;
    }
    // Name "A" with pages 2 and 5 gives "-1&A&2&5". The leading -1 stays the same when setValues
    // filled the dialog, so the text does not tell an edit from an addition.
    emit sAddCatelog(QStringLiteral("-1&") + m_letName->text() + QLatin1Char('&') + first + QLatin1Char('&') + last);
    close();
}

void AddAlbumCatelogDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}
