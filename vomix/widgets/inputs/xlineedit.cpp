/*
 * Drives a word completer by hand instead of using QLineEdit's built-in completion. Gaining focus
 * asks the completer for its words with an empty filter, and each edit by the user asks again with
 * the current text. Choosing an entry replaces the text, selects it and emits sFinished, while the
 * end of editing hides the popup.
 */
#include "xlineedit.h"

#include "formwidgetresources.h"
#include "mycompleter.h"

#include <QAbstractItemView>
#include <QKeyEvent>

XLineEdit::XLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    FormWidgetResources::ensureLoaded();
    connect(this, &XLineEdit::sFocused, this, &XLineEdit::showPopupAll);
    connect(this, &QLineEdit::editingFinished, this, &XLineEdit::doEditFinish);
    connect(this, &QLineEdit::textEdited, this, &XLineEdit::doEditChanged);
    setFixedSize(196, 26);
    setTextMargins(22, 0, 0, 0);
    setStyleSheet(QStringLiteral("border-radius:10px;padding:2px 4px;"
                                 "background-image: url(:/images/search.png);color:#4B4B4B"));
}

void XLineEdit::setCompleter(MyCompleter *completer)
{
    // The old completer is cut off first, or its choices would still be inserted here. Passing
    // null just detaches it.
    if (m_completer)
        m_completer->disconnect(this);
    m_completer = completer;
    if (!completer)
        return;
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // setWidget() only attaches the completer; QLineEdit never learns of it, so filtering is left
    // to showPopup().
    completer->setWidget(this);
    completer->popup()->setMinimumSize(160, 200);
    connect(completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            qOverload<const QModelIndex &>(&XLineEdit::insertCompletion));
}

void XLineEdit::setPlainStyle()
{
    // The 22 pixel left margin made room for the icon in the style sheet, so the two are removed
    // together; the fixed size stays.
    setTextMargins(0, 0, 0, 0);
    setStyleSheet(QString());
}

void XLineEdit::showPopup(const QString &text)
{
    // m_completer is a QPointer and turns null when its owner deletes the completer, hence the
    // check before each use.
    if (!m_completer)
        return;
    m_completer->filterWords(text);
}

void XLineEdit::showPopupAll()
{
    showPopup(QString());
}

void XLineEdit::showPopupFilter()
{
    showPopup(text());
}

void XLineEdit::doEditChanged()
{
    showPopup(text());
}

void XLineEdit::doEditFinish()
{
    if (m_completer)
        m_completer->popup()->hide();
}

void XLineEdit::insertCompletion(const QModelIndex &index)
{
    if (!m_completer)
        return;
    const QStringList matches = m_completer->matchingWords();
    // The word comes from the completer's match list by row; a row outside that list falls back to
    // the index's own text.
    const QString word = index.row() >= 0 && index.row() < matches.size()
                             ? matches.at(index.row())
                             : index.data(Qt::DisplayRole).toString();
    setText(word);
    selectAll();
    emit sFinished();
}

void XLineEdit::insertCompletion(const QString &completion)
{
    setText(completion.section(QLatin1Char(' '), 0, 0));
    selectAll();
    emit sFinished();
}

void XLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_completer && m_completer->popup()->isVisible() && m_completer->popup()->isActiveWindow()) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
            // An ignored key is left to the completer, which offers keys to this widget first and
            // then handles those it did not accept.
            event->ignore();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void XLineEdit::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    QLineEdit::mousePressEvent(event);
}

void XLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // clicked() needs a press that began in this field, and is emitted before QLineEdit handles
    // the release.
    if (m_pressed)
        emit clicked();
    m_pressed = false;
    QLineEdit::mouseReleaseEvent(event);
}

void XLineEdit::focusInEvent(QFocusEvent *event)
{
    emit sFocused();
    QLineEdit::focusInEvent(event);
}
