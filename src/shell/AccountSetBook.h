#pragma once
#include "common/CostingMethod.h"
#include "common/Outcome.h"
#include "common/Progress.h"

#include <QDate>
#include <QString>
#include <functional>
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
    CostingMethod costingMode = CostingMovingAverage;
};

// What the new-set window does with the field a refusal concerns.
enum class NewSetField { None, Name, OperatorPassword, Number };

struct NewSetRefusal {
    NewSetField field = NewSetField::None;
    qint64 proposedNumber = 0; // the next free number when the proposed one was taken
};
using CreateOutcome = Outcome<NewSetRefusal>;

struct NumberProposal {
    qint64 number = 0;
    std::vector<qint64> taken; // numbers skipped because their folder already exists
};

struct OpenedAccountSet {
    QString caption;       // main window title
    bool hasMonthEnd = false;
    CostingMethod costingMode = CostingMovingAverage;
    // Set when the set's database was missing and was brought back from what a restore cut
    // short left beside it: the message for the user.
    QString notice;
    // Set when the opening brought the set up to this program (a first opening by a new
    // release): what it did, in one line.
    QString upgradeNote;
};

// Asked when an opening finds it must bring the set up to this program before the set can be
// used, with what it is about to do; answers the progress to tell while it does it.
using OpeningProgress = std::function<Progress(const QString& what)>;

// Failed: the register or the set's folder could not be changed; nothing was deleted.
enum class DeleteStatus { Deleted, WrongPassword, InUse, NotFound, Failed };
// Done; refused with the message for the user (wrong password, set in use, no such set); or
// failed with its cause. The detail names which.
using DeleteOutcome = Outcome<DeleteStatus>;

// The points between the steps of creating and deleting a set at which the program may be cut
// short; the failpoint seam lets a test stop there.
enum class SetStep {
    Staged,         // the new set is complete in its staging folder
    MovedIntoPlace, // the new set's folder is in place, its register row not yet committed
    Registered,     // the new set's register row is committed, its folder still marked as being made
    MovedAside,     // the deleted set's folder is moved aside, the removal of its row not yet committed
};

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
    // Hashes the passwords and builds the set in a staging folder (whose lock it holds), then,
    // in one write transaction of the master that checks the number and the name again,
    // moves the folder into place and registers it.
    CreateOutcome create(const NewAccountSet& set);
    // Needs the set's password as typed and the set's lock alone: a set that any copy of the
    // program has open is in use. A database failure is told as such, never as "in use".
    DeleteOutcome remove(qint64 number, const QString& password);

    // Opens DbConnection on the set, with the set's shared lock held for as long as the
    // connection stays open, brings the set up to this program (in one transaction: killed at
    // any point, the set stays wholly as it was or is wholly brought up) and reads what the main
    // window needs; on failure the session keeps no connection and error holds the message for
    // the user. `shown` is asked only when there is such work to do.
    std::optional<OpenedAccountSet> open(qint64 number, const QString& name, QString* error,
                                         const OpeningProgress& shown = {});
    // What the opening does to bring a set up, as its progress says it before and after.
    static QString upgradeLabel(const QString& setName, const QString& work)
    {
        return QStringLiteral("首次用本版本打开账套“%1”，正在升级账套数据：%2。请稍等。。。").arg(setName, work);
    }
    static QString upgradeNoteOf(const QString& work, const QString& seconds)
    {
        return QStringLiteral("账套数据已升级：%1（用时 %2 秒）。").arg(work, seconds);
    }

    // At start: removes staging folders nobody holds, puts back a set's folder whose deletion
    // was cut short before its row went, and removes one whose row is gone; removes a numbered
    // folder still marked as being made when no row names it, and the files a backup, a merge
    // or a restore cut short left in the backup folder and in the sets' folders.
    void tidyDataFolder();
    // Numbered folders of the data folder that no register row names (a creation cut short,
    // a copy from elsewhere). Their numbers are never proposed.
    std::vector<qint64> unregisteredSetFolders();
    static QString unregisteredMessage(const std::vector<qint64>& numbers);

    static QString deleteMessage(DeleteStatus status);

    // Test seam: called at each SetStep; a hook that throws stands for the program being
    // killed there.
    std::function<void(SetStep)> failpoint;

private:
    void reach(SetStep step)
    {
        if (failpoint)
            failpoint(step);
    }
    Session& session_;
};

} // namespace morvane
