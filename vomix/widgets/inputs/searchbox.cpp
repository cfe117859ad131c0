/*
 * Builds a picture label and a line edit that look like one field, and passes the edit's signals
 * on as its own. Text changes go out through search(), Return through enterPressed(). Both are
 * public slots, so a caller can also trigger a report directly.
 */
#include "searchbox.h"

#include "formwidgetresources.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

SearchBox::SearchBox(QWidget *parent)
    : QWidget(parent)
    , m_pictureStyle(QStringLiteral(
          "background-image: url(://images/soso.png);background-repeat: no-repeat;"
          "background-color: %1;background-position: center;"
          "border-top-left-radius:5px;border-bottom-left-radius:5px;"))
    , m_editStyle(QStringLiteral(
          "background-color: %1;border-top-right-radius:5px;border-bottom-right-radius:5px;"
          "padding-left: 10px;font-family: Microsoft YaHei;"))
{
    // This comes before the style sheets are applied, as one of them names an image in the Qt
    // resources.
    FormWidgetResources::ensureLoaded();

    m_picture = new QLabel(this);
    m_picture->setFixedSize(40, 40);
    m_edit = new QLineEdit(this);
    m_edit->setFixedHeight(40);

    auto *layout = new QHBoxLayout(this);
    // With no gap and equal heights of 40 the halves meet; the label rounds only its left corners
    // and the edit only its right ones.
    layout->setSpacing(0);
    layout->addWidget(m_picture);
    layout->addWidget(m_edit);

    const QString ground = QStringLiteral("rgb(249,250,252)");
    m_picture->setStyleSheet(m_pictureStyle.arg(ground));
    m_edit->setStyleSheet(m_editStyle.arg(ground));
    // the text's colour goes by the palette: a style sheet's colour would
    // draw the hint as dark as what is typed
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    m_edit->setPalette(colours);

    // textChanged also fires for changes made in code, so setText() and clear() are reported as
    // well when they alter the text.
    connect(m_edit, &QLineEdit::textChanged, this, &SearchBox::search);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchBox::enterPressed);
}

void SearchBox::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void SearchBox::setText(const QString &text)
{
    m_edit->setText(text);
}

QString SearchBox::text()
{
    return m_edit->text();
}

void SearchBox::clear()
{
    m_edit->clear();
}

void SearchBox::search(const QString &text)
{
    emit sSearchText(text);
}

void SearchBox::enterPressed()
{
    emit searchEnterPressed(m_edit->text());
}
