#pragma once
#include "shell/AccountSetBook.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace morvane {

class Session;

// The new-account-set window: number, name and password of the set, its administrator's
// name and password, its set-up date, and (on completion) its costing method.
class FrmZtzj : public QDialog {
    Q_OBJECT
public:
    explicit FrmZtzj(Session& session, QWidget* parent = nullptr);

    void CreateAccountSet();
    const std::optional<AccountSetRow>& created() const { return created_; }

    QTabWidget* SSTab1;
    QLineEdit* Text1[8];
    QDateEdit* DTP;
    QPushButton* Command1[2];

private:
    Session& session_;
    std::optional<AccountSetRow> created_;
};

} // namespace morvane
