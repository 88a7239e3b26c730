#pragma once
#include "common/Database.h"
#include "common/Outcome.h"
#include "common/Progress.h"

#include <utility>

namespace morvane {

// Tells progress while statements run on the connections it watches: SQLite asks between the
// steps of a running statement, so that one long read neither freezes the window that waits
// for it nor keeps its cancel from being heard. A progress that asks to stop interrupts the
// statement, which fails, so that its transaction is rolled back and nothing is half-written.
class ProgressOnStatements {
public:
    explicit ProgressOnStatements(Progress progress) : progress_(std::move(progress)) {}
    ProgressOnStatements(const ProgressOnStatements&) = delete;
    ProgressOnStatements& operator=(const ProgressOnStatements&) = delete;

    // Watches db until the watch ends; nothing is asked when there is no progress.
    class Watch {
    public:
        Watch(ProgressOnStatements& owner, Database& db) : db_(owner.progress_ ? &db : nullptr)
        {
            if (db_)
                db_->setProgressTick([&owner] { return owner.tick(); }, kSteps);
        }
        ~Watch()
        {
            if (db_ && db_->isOpen())
                db_->setProgressTick({});
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        Database* db_;
    };

    // How far the work is, told with the next tick (total 0 while it is not known).
    void reached(qint64 done, qint64 total)
    {
        done_ = done;
        total_ = total;
    }
    // Tells progress outside a statement too, between two pieces of work; false once stopped.
    bool tick()
    {
        if (!stopped_ && !tell(progress_, done_, total_))
            stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    // Virtual machine steps between two looks: some ten thousand a second, cheap beside the work.
    static constexpr int kSteps = 4000;

    Progress progress_;
    qint64 done_ = 0;
    qint64 total_ = 0;
    bool stopped_ = false;
};

// Work on db with progress told while its statements run: the work's outcome, or refused with
// stoppedMessage() when the progress asked to stop.
template <class Detail = NoDetail, class Work>
Outcome<Detail> runTellingProgress(Database& db, const Progress& progress, Work&& work)
{
    ProgressOnStatements told(progress);
    Outcome<Detail> out = [&] {
        const ProgressOnStatements::Watch watch(told, db);
        return work();
    }();
    if (told.stopped())
        return Outcome<Detail>::refused(stoppedMessage());
    return out;
}

} // namespace morvane
