#include "shell/FrmMa.h"

#include "platform/Dialogs.h"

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
    auto* label = new QLabel(QStringLiteral("请 输 入 操 作 员 密 码"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Command1[0] = new QPushButton(QStringLiteral("确 定(&Q)"), this);
    Command1[1] = new QPushButton(QStringLiteral("取 消(&X)"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1_0"));
    Command1[1]->setObjectName(QStringLiteral("Command1_1"));
    Command1[0]->setAutoDefault(false);
    Command1[1]->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(Command1[0], &QPushButton::clicked, this, &FrmMa::confirm);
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
    cancelled_ = false;
    accept();
}

std::optional<QString> PasswordPrompt(QWidget* parent)
{
    FrmMa prompt(parent);
    Dialogs::exec(prompt);
    if (prompt.cancelled())
        return std::nullopt;
    return prompt.EnteredPassword;
}

} // namespace morvane
