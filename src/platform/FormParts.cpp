#include "platform/FormParts.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace morvane {

void SelectAllOnFocus::install(QWidget* box)
{
    auto* filter = new SelectAllOnFocus(box);
    box->installEventFilter(filter);
}

bool SelectAllOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the cursor.
        QPointer<QObject> box(watched);
        QTimer::singleShot(0, this, [box] {
            if (auto* line = qobject_cast<QLineEdit*>(box.data()))
                line->selectAll();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(box.data()))
                memo->selectAll();
        });
    }
    return QObject::eventFilter(watched, event);
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (maxLength_ < 0)
            return;
        const QString t = toPlainText();
        if (t.size() <= maxLength_)
            return;
        setPlainText(t.left(maxLength_));
        moveCursor(QTextCursor::End);
    });
}

void MemoEdit::setMaxLength(int length)
{
    maxLength_ = length;
    if (length >= 0 && toPlainText().size() > length)
        setPlainText(toPlainText().left(length));
}

QString boxText(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(box))
        return memo->toPlainText();
    return {};
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->setPlainText(text);
}

} // namespace morvane
