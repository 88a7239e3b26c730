#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

struct AccountSetRow {
    qint64 number = 0;
    QString name;
    QString setupDate; // "yyyy-MM-dd"
};

struct NewAccountSet {
    qint64 number = 0;
    QString name;
    QString password;
    QString operatorName; // empty keeps operator 1's name
    QString operatorPassword;
    QString operatorPasswordAgain;
    QDate setupDate;
    int costingMode = 2;
};

// What the new-set window does with the field a refusal concerns.
enum class NewSetField { None, Name, OperatorPassword, Number };

struct CreateOutcome {
    bool ok = false;
    QString message;
    NewSetField field = NewSetField::None;
    qint64 proposedNumber = 0; // the next free number when the proposed one was taken
};

struct NumberProposal {
    qint64 number = 0;
    std::vector<qint64> taken; // numbers skipped because their folder already exists
};

struct OpenedAccountSet {
    QString caption;       // main window title
    bool hasMonthEnd = false;
    int costingMode = 2;
};

enum class DeleteStatus { Deleted, WrongPassword, InUse, NotFound };

// The account-set register (ZTXX in the master database) and the sets' folders.
class AccountSetBook {
public:
    explicit AccountSetBook(Session& session) : session_(session) {}

    std::vector<AccountSetRow> list();
    // Year + "001" for the first set, then the highest number + 1; numbers whose folder
    // already exists are skipped.
    NumberProposal proposeNumber();
    // Checks in the order the new-set window reports them; an empty message when valid.
    CreateOutcome validate(const NewAccountSet& set);
    // Builds the set in a temporary folder, moves it into place and registers it last.
    CreateOutcome create(const NewAccountSet& set);
    DeleteStatus remove(qint64 number, const QString& password);

    // Opens DbConnection on the set and reads what the main window needs; on failure the
    // session keeps no connection and error says why.
    std::optional<OpenedAccountSet> open(qint64 number, const QString& name, QString* error);

    static QString deleteMessage(DeleteStatus status);

private:
    Session& session_;
};

} // namespace morvane
