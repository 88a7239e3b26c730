#pragma once
#include "common/FileLock.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <string_view>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_backup;
struct sqlite3_stmt;

namespace morvane {

// A failed statement. Books let it travel to their command boundary, where the transaction
// guard has already rolled back, and turn it into a message for the user.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql);
    // A failure of the database library: the user reads the message, the log the library's text.
    DbError(const QString& message, const QString& sql, const QString& libraryText);
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString libraryText() const { return libraryText_; }

private:
    QString message_;
    QString sql_;
    QString libraryText_;
};

// A statement's failure as the user reads it, for code that runs its own QSqlQuery.
DbError databaseFailure(const QSqlError& error, const QString& sql);

using Row = QVariantList;

// Stamped into every database the program creates (PRAGMA application_id), so that a file
// of another program is never taken for one of ours. The bytes read "MRVN".
inline constexpr qint32 ApplicationId = 0x4D52564E;

// Why an existing file is refused as a database of this program, as opening it would refuse it:
// empty, of another program (or no database at all) or of a newer schema. The words follow the
// file's name in a message ("… 由较新版本的程序建立（…）"); empty when the file is one of ours (an
// unmarked file of ours from before the mark included). The file is only read (a journal left
// hot beside it by a program cut short is rolled back, as any opening does).
QString refusalOfFile(const QString& file);

// One connection to a SQLite database through Qt SQL. Every statement binds its values;
// no text a user typed ever becomes SQL text.
class Database {
public:
    explicit Database(const QString& role);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ReadOnly: an existing file, read through a connection that can never write to it (no
    // mark, no log checkpoint); a write statement fails. Inspect: likewise, but the file is
    // taken as it is, unread until the first statement, so that a damaged or foreign file can be
    // looked into and checked.
    enum class OpenMode { MustExist, CreateIfMissing, ReadOnly, Inspect };
    // Opens the file and registers the Jet functions. A file the program creates is marked as
    // ours; an existing file that is empty, of another program or of a newer schema is
    // refused, with a message naming it, and left exactly as it was. A file of ours from before
    // the mark (no mark, a schema version and the tables ZTXX and CZY) is marked on opening.
    bool open(const QString& file, OpenMode mode, QString* error = nullptr);
    // Also releases the lock held with the connection.
    void close();
    // Keeps a lock for as long as this connection stays open (an account set's shared lock).
    void holdLock(FileLock lock) { lock_ = std::move(lock); }
    // How long a statement waits for another connection's write lock before it fails.
    void setBusyTimeout(int milliseconds);
    // Asks tick every `steps` steps of the statement running on this connection, so that long
    // statements (an integrity check) can be stopped: a tick that answers false interrupts the
    // statement, which then fails. An empty tick asks nothing more.
    void setProgressTick(std::function<bool()> tick, int steps = 1000);
    bool isOpen() const;
    QString file() const { return file_; }
    QSqlDatabase handle() const;

    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    std::vector<Row> rows(const QString& sql, const QVariantList& values = {});
    // Runs an INSERT and answers the new row's ID.
    qint64 insert(const QString& sql, const QVariantList& values = {});
    // A prepared statement for reuse in a loop; run it with run().
    QSqlQuery prepare(const QString& sql);
    static void run(QSqlQuery& query, const QVariantList& values);
    // Every row a statement that has run answers, read to its end.
    static std::vector<Row> rowsOf(QSqlQuery& query);

    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    void begin(bool immediate);
    void commit();
    void rollback();

    QString connection_;
    QString file_;
    int depth_ = 0;
    bool immediate_ = false; // how the outermost open transaction began
    FileLock lock_;
    std::function<bool()> tick_;
};

// Opens a transaction (a savepoint when one is already open) and rolls it back on scope exit
// unless commit() was reached, so a command that fails half-way writes nothing.
//
// Immediate takes the database's write lock at the start, so that a command that checks and
// then writes (numbering, registering a set, the month-end close) sees no other copy of the
// program write between its check and its write. Deferred takes the lock only at the first
// write, for commands that mostly read. A savepoint asked Immediate inside a Deferred
// transaction is refused, since it could not keep that promise.
class Transaction {
public:
    enum Mode { Immediate, Deferred };
    explicit Transaction(Database& db, Mode mode = Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// One INSERT prepared on the connection itself, for the few writes of hundreds of thousands of
// rows: binding through Qt's generic values costs more than SQLite's write. Values are bound
// by position from 1 and stay bound until insertRow(), which runs the row and throws DbError
// on failure. Texts are copied by SQLite, so a temporary may be passed.
class BulkInsert {
public:
    BulkInsert(Database& db, const QString& sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    void bind(int position, qint64 value);
    void bind(int position, double value);
    void bind(int position, const QString& value);
    // Text already in UTF-8, for values shared by many rows.
    void bindUtf8(int position, std::string_view value);
    void bindNull(int position);
    void insertRow();

private:
    void check(int code);
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString sql_;
};

// The reading counterpart: a SELECT stepped on the connection itself, for reads of many rows whose
// values go straight on (into a workbook's cells) without a generic value per cell. next() moves
// to the next row and answers false after the last; it and the constructor throw DbError on failure.
// Values are bound by position as Database::exec binds them.
class RowReader {
public:
    enum class Kind { Null, Integer, Real, Text };
    RowReader(Database& db, const QString& sql, const QVariantList& values = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool next();
    int columns() const;
    // The column's name as the statement gives it, without a table's name before it.
    QString name(int column) const;
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // Valid until the next call of next().
    std::string_view utf8(int column) const;

private:
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString sql_;
};

// One database copied page by page into another, in steps, so that the caller can tell how far
// it is and stop between them. Read inside an open transaction of the source, the copy is the
// state that transaction sees. Nothing else may use the target until the copy is over. Throws
// DbError when it cannot start or a step fails.
class PageCopy {
public:
    PageCopy(Database& source, Database& target);
    ~PageCopy();
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // Copies up to `pages` more pages; false once every page is copied.
    bool step(int pages);
    qint64 pagesCopied() const;
    qint64 pageCount() const;

private:
    sqlite3_backup* backup_ = nullptr;
    sqlite3* target_ = nullptr;
    QString file_;
};

} // namespace morvane
