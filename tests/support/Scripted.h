#pragma once
#include "platform/MessageBox.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <ostream>
#include <functional>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (const QString& t : list)
        *os << '"' << t.toStdString() << "\" ";
    *os << ']';
}

namespace morvane::test {

// Records every message shown and answers from a script; an unscripted box gets its first
// button (OK or Yes).
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    MsgAnswer show(QWidget* parent, const ShownMessage& message) override;

    void answerNext(MsgAnswer answer) { answers_.push_back(answer); }
    const std::vector<ShownMessage>& shown() const { return shown_; }
    QStringList texts() const;
    QString last() const { return shown_.empty() ? QString() : shown_.back().text; }
    void clear() { shown_.clear(); }

private:
    std::deque<MsgAnswer> answers_;
    std::vector<ShownMessage> shown_;
};

// Drives modal dialogs: each dialog that opens takes the next step, which names the dialog
// it expects. A dialog that opens with no step left is closed and counted.
class ScriptedDialogs {
public:
    using Step = std::function<void(QDialog&)>;
    ScriptedDialogs();
    ~ScriptedDialogs();

    void expect(const QString& objectName, Step step);
    bool done() const { return steps_.empty(); }
    QStringList opened() const { return opened_; }
    QStringList unexpected() const { return unexpected_; }

private:
    void drive(QDialog& dialog);
    std::deque<std::pair<QString, Step>> steps_;
    QStringList opened_;
    QStringList unexpected_;
};

// Typing and clicking inside a dialog found by object names.
void typeInto(QWidget& root, const QString& name, const QString& text);
void click(QWidget& root, const QString& name);

} // namespace morvane::test
