#pragma once
#include <QObject>
#include <QPlainTextEdit>
#include <QString>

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

// The boxes' text, whichever kind of box it is.
QString boxText(const QWidget* box);
void setBoxText(QWidget* box, const QString& text);

} // namespace morvane
