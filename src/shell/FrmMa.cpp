/*
 * Asks for an operator password in a small modal dialog and returns what was typed. FrmMa keeps
 * the typed text and a cancelled flag. PasswordPrompt runs the dialog and turns that flag into an
 * empty optional, so callers never receive the text of a cancelled prompt.
 */
#include "shell/FrmMa.h"

#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/WorkWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

FrmMa::FrmMa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMa"));
    setWindowTitle(QStringLiteral("密码框"));
    setModal(true);
    auto* label = makeNamed<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("请 输 入 操 作 员 密 码"));
    Text1 = makeNamed<QLineEdit>(this, QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Command1[0] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("取 消(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Text1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    // The height follows the layout; the width is at least 300 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(Command1[0], &QPushButton::clicked, this, &FrmMa::confirm);
    // Pressing Enter in the field confirms, just as the OK button does.
    connect(Text1, &QLineEdit::returnPressed, this, &FrmMa::confirm);
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        EnteredPassword = QStringLiteral("退出");
        reject();
    });
}

void FrmMa::confirm()
{
    EnteredPassword = Text1->text();
    // The flag starts as true, so this path is the only one that marks the prompt as answered.
    cancelled_ = false;
    accept();
}

std::optional<QString> PasswordPrompt(QWidget* parent)
{
    FrmMa prompt(parent);
    Dialogs::exec(prompt);
    // The exec result is not consulted and the flag alone decides, so an empty password confirmed
    // with OK still comes back as an empty string.
    if (prompt.cancelled())
        return std::nullopt;
    return prompt.EnteredPassword;
}

} // namespace morvane
