/*
 * Lists names and contents in a two-column table set between blue frames in a frameless dialog. A
 * caller runs clearRows first and then addRow for each detail, also on first use, because
 * clearRows is where the columns are set up. The close button reaches its slot by object name.
 */
#include "dlgordermore.h"

#include "ordertableview.h"
#include "titlebar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const int NameWidth = 250;
const int ContentWidth = 355;
const int RowHeight = 50;

} // namespace

DlgOrderMore::DlgOrderMore(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOrderMore"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(672, 570);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // kept for its dialog mode only: the blue frame below is the caption
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(0);
    verticalLayout->addWidget(m_title);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFixedHeight(40);
    // The selector names the frame itself, so the close button inside does not inherit the blue
    // background or the rounded corners.
    frame->setStyleSheet(QStringLiteral("QFrame#frame{\n\tbackground-color: #358ff0;\n"
                                        "\tborder-top-left-radius: 4px;\n\tborder-top-right-radius: 4px;\n}"));
    auto *horizontalLayout = new QHBoxLayout(frame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The side margins of the style are kept, while top and bottom go to 0 so that the 30 pixel
    // button fits into the 40 pixel frame.
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    horizontalLayout->addItem(new QSpacerItem(615, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeButton = new QPushButton(frame);
    // on_pushButton_clicked is found through this name; renaming one without the other leaves the
    // button dead.
    m_closeButton->setObjectName(QStringLiteral("pushButton"));
    m_closeButton->setFixedSize(30, 30);
    horizontalLayout->addWidget(m_closeButton);
    verticalLayout->addWidget(frame);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("frame_bottom"));
    bottom->setStyleSheet(QStringLiteral("QFrame#frame_bottom{\n\tbackground-color:#358ff0;\n"
                                         "\tborder-bottom-left-radius: 4px;\n\tborder-bottom-right-radius: 4px;\n}"));
    auto *gridLayout = new QGridLayout(bottom);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new OrderTableView(bottom);
    m_table->setObjectName(QStringLiteral("tableView"));
    gridLayout->addWidget(m_table, 0, 0);
    verticalLayout->addWidget(bottom);

    // This looks up the children that exist now, so it has to come after the button has been
    // created and named.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    m_title->setDialogMode(1);
    m_closeButton->setStyleSheet(QStringLiteral("margin-top:10px;image: url(:/images/product_close.png);"
                                                "border: no border; background-color: transparent;"));
}

void DlgOrderMore::clearRows()
{
    m_table->clearTable();
    m_table->initTable({tr("名称"), tr("内容")}, 200, 30, true);
    // Set after initTable, so that these widths are the last ones applied to the new columns.
    m_table->setColumnWidth(0, NameWidth);
    m_table->setColumnWidth(1, ContentWidth);
}

void DlgOrderMore::addRow(const QString &name, const QString &text, const QPixmap &picture)
{
    const int row = m_table->appendRow();
    // Rows are set one by one, so each appended row needs its height here.
    m_table->setRowHeight(row, RowHeight);
    m_table->setCellText(row, 0, name);
    if (picture.isNull())
        m_table->setCellText(row, 1, text);
    else
        m_table->setCellPixmap(row, 1, picture, text);
}

void DlgOrderMore::on_pushButton_clicked()
{
    // The dialog is not set to delete itself on close, so its rows remain until the next
    // clearRows.
    close();
}
