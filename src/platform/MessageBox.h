#pragma once
#include <QString>

class QMessageBox;
class QWidget;

namespace morvane {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct ShownMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Every message the system shows goes through this seam: the program answers with a real
// message box, tests install a recorder that answers from a script.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(QWidget* parent, const ShownMessage& message) = 0;
};

// The width a window needs for its caption bar to show the title whole.
int titleRoom(const QWidget* window, const QString& title);
// Widens a message box to its caption.
void fitTitle(QMessageBox& box);

class QtMessageService final : public MessageService {
public:
    MsgAnswer show(QWidget* parent, const ShownMessage& message) override;
};

namespace Msg {
// The program's title, used as the caption of every box that names no caption of its own.
QString programTitle();

// Installs the service; nullptr restores the real message boxes.
void setService(MessageService* service);
MessageService& service();

MsgAnswer show(QWidget* parent, const QString& text, MsgIcon icon = MsgIcon::None,
               MsgButtons buttons = MsgButtons::Ok, const QString& title = programTitle());
} // namespace Msg

} // namespace morvane
