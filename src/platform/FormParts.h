#pragma once
#include <QObject>
#include <QPlainTextEdit>
#include <QRect>
#include <QSize>
#include <QString>

class QDate;
class QDateEdit;
class QFrame;
class QLabel;
class QWidget;

namespace morvane {

// Selects the whole text of a box when it receives the focus, however the focus came.
class SelectAllOnFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A taller box for remarks that keeps several lines and, when asked, at most a number of
// characters.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    void setMaxLength(int length);
    int maxLength() const { return maxLength_; }

private:
    int maxLength_ = -1;
};

// The caption-less frame in the background colour that a work window lies on, covering it.
QFrame* makeBackgroundFrame(QWidget* window, QSize sizeTwips);
// A voucher window's title: bold 14.25-point 宋体 in dark blue, centred.
QLabel* makeVoucherTitle(QWidget* window, const QString& text, bool underlined);
// The "状态" frame at a place given in twips, holding the mode caption "Label5", which it returns.
QLabel* makeModeCaption(QWidget* window, QRect twips, const QString& caption = QStringLiteral("凭证浏览"));

// The boxes' text, whichever kind of box it is.
// A date box as the windows show it: "yyyy-MM-dd" with a calendar to pick from. Without a date
// it shows the box's own until the window sets one.
QDateEdit* makeDateBox(QWidget* parent, const QString& name, const QDate& date);
QDateEdit* makeDateBox(QWidget* parent, const QString& name);
QString boxText(const QWidget* box);
void setBoxText(QWidget* box, const QString& text);

} // namespace morvane
