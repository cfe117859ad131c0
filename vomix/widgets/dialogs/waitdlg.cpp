/*
 * Builds a small box with one line of white text in its middle; the label holds the only copy of
 * the wording, which setText() and text() reach directly.
 */
#include "waitdlg.h"

#include "widgetresources.h"

#include <QHBoxLayout>
#include <QLabel>

WaitDlg::WaitDlg(QWidget *parent)
    : QWidget(parent)
{
    WidgetResources::ensureLoaded();
    setObjectName(QStringLiteral("WaitDlg"));
    resize(400, 50);
    setMinimumSize(400, 50);
    // Equal minimum and maximum widths pin the box at 400, so a longer text does not widen it; the
    // height can be 50 or 51.
    setMaximumSize(400, 51);
    setStyleSheet(QStringLiteral("background-color: rgba(132, 132, 132, 130);;border-radius:10px;"
                                 "border-color:black;padding:4px 4px"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(14);
    m_label->setFont(f);
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_label->setText(tr("正在加载..."));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    // This spacer and its twin after the label share the spare width, which keeps the text
    // centred.
    layout->addItem(new QSpacerItem(78, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_label);
    layout->addItem(new QSpacerItem(77, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setWindowTitle(tr("vomix"));
    // No window type: with a parent the box stays a child inside it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
}

void WaitDlg::setText(const QString &text)
{
    m_label->setText(text);
}

QString WaitDlg::text() const
{
    return m_label->text();
}
