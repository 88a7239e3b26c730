#pragma once
#include "common/Database.h"

#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace morvane {

struct NoDetail {};

// What a book answers to a command: done; refused with the message the user reads, nothing
// written; or failed with its cause, the transaction rolled back and nothing written. A book
// never shows anything: the window tells the user. Detail carries what a caller needs beyond
// that, such as the field a refusal is about.
template <class Detail = NoDetail>
struct Outcome {
    enum class Status { Done, Refused, Failed };
    Status status = Status::Done;
    QString message;
    Detail detail{};

    bool done() const { return status == Status::Done; }
    bool wasRefused() const { return status == Status::Refused; }
    bool hasFailed() const { return status == Status::Failed; }

    // Named so that "outcome.ok" never compiles into a pointer that is always true. The detail
    // is moved in: a list of thousands of rows is not copied on its way out.
    static Outcome success(const QString& message = {}, Detail detail = {}) { return {Status::Done, message, std::move(detail)}; }
    static Outcome refused(const QString& message, Detail detail = {}) { return {Status::Refused, message, std::move(detail)}; }
    static Outcome failed(const QString& cause, Detail detail = {}) { return {Status::Failed, cause, std::move(detail)}; }
};

// Runs a book's command and turns a database failure into a failed outcome with its cause;
// the command's own transaction has rolled back by then.
template <class Detail = NoDetail, class Command>
Outcome<Detail> guarded(Command&& command)
{
    try {
        return command();
    } catch (const DbError& e) {
        // The user reads the message; the library's own words and the statement go to the log.
        qWarning("%s", e.what());
        return Outcome<Detail>::failed(e.message());
    }
}

// Reads the rows of a query into values, one per row; a database failure answers failed.
template <class T, class Map>
Outcome<std::vector<T>> readRows(Database& db, const QString& sql, const QVariantList& values, Map&& map)
{
    return guarded<std::vector<T>>([&] {
        std::vector<T> out;
        for (const Row& r : db.rows(sql, values))
            out.push_back(map(r));
        return Outcome<std::vector<T>>::success({}, std::move(out));
    });
}

} // namespace morvane
