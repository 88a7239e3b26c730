/*
 * Builds the small widgets the work windows share: a focus filter that selects a box's text, a
 * plain-text remark box with an optional length cap, and factories for background frames, titles,
 * mode captions and date boxes placed on a window at twips converted through twips(). boxText and
 * setBoxText treat single-line and multi-line boxes alike; any other widget reads as empty and
 * ignores the write.
 */
#include "platform/FormParts.h"

#include "platform/Twips.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace morvane {

void SelectAllOnFocus::install(QWidget* box)
{
    // The filter is a child of the box, so it is deleted with it.
    auto* filter = new SelectAllOnFocus(box);
    box->installEventFilter(filter);
}

bool SelectAllOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the cursor.
        QPointer<QObject> box(watched);
        // A zero timer defers the selection. The QPointer becomes null if the box is destroyed
        // first, and then neither cast matches and nothing is done.
        QTimer::singleShot(0, this, [box] {
            if (auto* line = qobject_cast<QLineEdit*>(box.data()))
                line->selectAll();
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(box.data()))
                memo->selectAll();
        });
    }
    // The event is never consumed, so the box still takes the focus normally.
    return QObject::eventFilter(watched, event);
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A negative limit means no limit.
        if (maxLength_ < 0)
            return;
        const QString t = toPlainText();
        if (t.size() <= maxLength_)
            return;
        // setPlainText emits textChanged again, but the text now fits, so that second pass returns
        // at once; the cursor then goes to the end of the kept text.
        setPlainText(t.left(maxLength_));
        moveCursor(QTextCursor::End);
    });
}

void MemoEdit::setMaxLength(int length)
{
    maxLength_ = length;
    // Lowering the limit also cuts the text already in the box.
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

QFrame* makeBackgroundFrame(QWidget* window, QSize sizeTwips)
{
    auto* frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, QColor(165, 228, 227));
    frame->setPalette(pal);
    frame->setGeometry(0, 0, twips(sizeTwips.width()), twips(sizeTwips.height()));
    // Lowered beneath its sibling widgets so that the window's other controls stay on top of it.
    frame->lower();
    return frame;
}

QLabel* makeVoucherTitle(QWidget* window, const QString& text, bool underlined)
{
    auto* title = new QLabel(text, window);
    title->setObjectName(QStringLiteral("Label1"));
    QFont heading(QStringLiteral("宋体"));
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    heading.setUnderline(underlined);
    title->setFont(heading);
    title->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QLabel* makeModeCaption(QWidget* window, QRect place, const QString& caption)
{
    auto* frame = new QGroupBox(QStringLiteral("状态"), window);
    frame->setObjectName(QStringLiteral("Frame4"));
    frame->setGeometry(twips(place.x()), twips(place.y()), twips(place.width()), twips(place.height()));
    auto* label = new QLabel(caption, frame);
    label->setObjectName(QStringLiteral("Label5"));
    label->move(twips(225), twips(225));
    label->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    return label;
}

QDateEdit* makeDateBox(QWidget* parent, const QString& name, const QDate& date)
{
    QDateEdit* edit = makeDateBox(parent, name);
    // An invalid date leaves the box on whatever date it starts with.
    if (date.isValid())
        edit->setDate(date);
    return edit;
}

QDateEdit* makeDateBox(QWidget* parent, const QString& name)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Never narrower than a whole date with its calendar button, whatever width it is placed at.
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    // Measures against a 1000-pixel-wide box, so 1000 minus the edit field's width is what the
    // frame and button take. If the field came out 960 wide and the sample date took 70 pixels,
    // the minimum is 40 + 70 + 8 = 118.
    option.rect = QRect(0, 0, 1000, edit->sizeHint().height());
    option.subControls = QStyle::SC_All;
    option.frame = true;
    const QRect field = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, edit);
    // The text box inside keeps a few pixels either side of the text.
    edit->setMinimumWidth(1000 - field.width() + edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 8);
    return edit;
}

} // namespace morvane
