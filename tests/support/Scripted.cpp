/*
 * Stands in for the program's message boxes and modal dialogs in tests. ScriptedMessages registers
 * itself as the message service for its lifetime, records each message and answers from a queue
 * filled by answerNext. ScriptedDialogs registers a driver that hands each opened dialog to the
 * next expected step, matched by object name. typeInto and click act on widgets inside such a
 * dialog.
 */
#include "support/Scripted.h"

#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace morvane::test {

ScriptedMessages::ScriptedMessages() { Msg::setService(this); }
ScriptedMessages::~ScriptedMessages() { Msg::setService(nullptr); }

MsgAnswer ScriptedMessages::show(QWidget*, const ShownMessage& message)
{
    shown_.push_back(message);
    // Scripted answers are used in the order given, one per box, until the queue runs out.
    if (!answers_.empty()) {
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return message.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& m : shown_)
        out << m.text;
    return out;
}

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setDriver([this](QDialog& d) { drive(d); });
}

ScriptedDialogs::~ScriptedDialogs() { Dialogs::setDriver(nullptr); }

void ScriptedDialogs::expect(const QString& objectName, Step step) { steps_.emplace_back(objectName, std::move(step)); }

void ScriptedDialogs::drive(QDialog& dialog)
{
    opened_ << dialog.objectName();
    // A dialog that is not the next one expected leaves the queue untouched, so the steps still
    // waiting stay in order.
    if (steps_.empty() || steps_.front().first != dialog.objectName()) {
        unexpected_ << dialog.objectName();
        ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
        return;
    }
    // The step is taken off the queue before it runs, so a dialog it opens meets the following
    // step.
    Step step = std::move(steps_.front().second);
    steps_.pop_front();
    step(dialog);
}

void typeInto(QWidget& root, const QString& name, const QString& text)
{
    auto* edit = root.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << "no field " << name.toStdString();
    // Clearing first makes the typed text replace what the field held.
    edit->clear();
    edit->setFocus();
    for (QChar c : text) {
        // ASCII characters go through as key clicks.
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            // Chinese text arrives as typed characters, as an input method delivers it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
        }
    }
    // Checks that every character arrived; a field that drops keys fails here with its name.
    EXPECT_EQ(edit->text(), text) << "typing into " << name.toStdString();
}

void click(QWidget& root, const QString& name)
{
    auto* button = root.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << "no button " << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace morvane::test
