#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace morvane {

// The password prompt: hands the typed text to its caller, which compares it with the
// password that guards the action. Cancel is reported as such, never as a magic word.
class FrmMa : public QDialog {
    Q_OBJECT
public:
    explicit FrmMa(QWidget* parent = nullptr);

    QString EnteredPassword;
    bool cancelled() const { return cancelled_; }

    QLineEdit* Text1;
    QPushButton* Command1[2];

private:
    void confirm();
    bool cancelled_ = true; // closing the prompt by any other way counts as cancel
};

// Shows the prompt modally; nothing when it was cancelled or closed.
std::optional<QString> PasswordPrompt(QWidget* parent);

} // namespace morvane
