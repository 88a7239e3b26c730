#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

namespace morvane {

// How far a long piece of work has come, told to whoever shows it: done of total, or total 0
// while the amount is not known. The answer false asks the work to stop; it stops only where
// stopping leaves nothing half-done, and its outcome says it was stopped.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Tells progress when there is one; false once it asked to stop.
inline bool tell(const Progress& progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

// The progress of one stage of a longer work: what the stage has done is told after what came
// before it, of the whole work's total.
inline Progress stageOf(const Progress& whole, qint64 before, qint64 total)
{
    if (!whole)
        return {};
    return [whole, before, total](qint64 done, qint64) { return whole(before + done, total); };
}

// The words of work the user stopped before it wrote anything.
inline QString stoppedMessage() { return QStringLiteral("操作已取消，未写入任何文件。"); }

} // namespace morvane
