/*
 * Wraps a named Qt SQLite connection in Database. Before an existing file is opened, the code
 * checks that it belongs to this program. Every connection gets the SQL functions val and
 * codetree, and every failure is thrown as a DbError. Nested transactions are one outer
 * transaction plus numbered savepoints, guarded by Transaction. BulkInsert, RowReader and PageCopy
 * reach past Qt to the sqlite3 handle of an open Database for prepared inserts, streamed reads and
 * page copies, so that Database must stay open while they are used.
 */
#include "common/Database.h"

#include "common/CategoryScope.h"
#include "common/FailureText.h"
#include "common/JetFunctions.h"
#include "common/Schema.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

namespace {

// Gives each connection, check connection and refusal probe a distinct name; only uniqueness
// matters, so a relaxed add is enough.
QAtomicInt connectionCounter;

void sqlVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL argument gives NULL, not zero.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const double v = jetVal(QString::fromUtf8(text ? text : ""));
    // Whole numbers come back as integers so that max(val(x)) + 1 stays a whole number.
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void sqlCodeTree(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray key = codeTreeKey(QString::fromUtf8(text ? text : "")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the key, because the QByteArray is freed when this
    // function returns.
    sqlite3_result_text(ctx, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

sqlite3* rawHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's handle is used only when Qt reports it as a sqlite3 pointer; anything else
    // gives nullptr.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool registerJetFunctions(QSqlDatabase& db)
{
    sqlite3* h = rawHandle(db);
    if (!h)
        return false;
    // Registration counts as done only if both functions register. Deterministic lets SQLite treat
    // repeated calls with the same argument as the same value.
    return sqlite3_create_function_v2(h, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVal, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "codetree", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlCodeTree,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString describe(const QSqlError& e)
{
    // The database's own text is preferred; the driver's text is the fallback when it is empty.
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    return text;
}

// The library's failure told in the program's words; its own text stays with the error for the log.
DbError failure(int code, const QString& libraryText, const QString& sql)
{
    // The message shown to the user comes from failureText; the library's text is kept in the
    // error for the log.
    return DbError(failureText(causeOfDatabaseCode(code)), sql, libraryText);
}

// The driver reports SQLite's primary code; the connection still holds the extended one.
DbError failure(const QSqlError& e, const QString& sql, const QSqlDriver* driver)
{
    bool known = false;
    // The native code arrives as text; if it does not parse as a number it becomes SQLITE_ERROR.
    int code = e.nativeErrorCode().toInt(&known);
    if (!known)
        code = SQLITE_ERROR;
    const QVariant handle = driver ? driver->handle() : QVariant();
    sqlite3* h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data())
                                                                                : nullptr;
    // The extended code is taken only when its low byte is the primary code. For example, primary
    // 19 (SQLITE_CONSTRAINT) with extended 2067 gives 2067, because 2067 & 0xff is 19.
    if (h && (sqlite3_extended_errcode(h) & 0xff) == (code & 0xff))
        code = sqlite3_extended_errcode(h);
    return failure(code, describe(e), sql);
}

DbError failure(sqlite3* handle, const QString& sql)
{
    return failure(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql);
}

} // namespace

// With no driver there is no handle, so only the primary code is used.
DbError databaseFailure(const QSqlError& error, const QString& sql) { return failure(error, sql, nullptr); }

// what() carries the message with the SQL in brackets, while message() returns the message alone.
DbError::DbError(const QString& message, const QString& sql)
    : std::runtime_error((message + QStringLiteral(" [") + sql + QStringLiteral("]")).toStdString()),
      message_(message), sql_(sql)
{
}

DbError::DbError(const QString& message, const QString& sql, const QString& libraryText)
    : std::runtime_error((message + QStringLiteral(" (") + libraryText + QStringLiteral(") [") + sql +
                          QStringLiteral("]"))
                             .toStdString()),
      message_(message), sql_(sql), libraryText_(libraryText)
{
}

// Connection names take the form morvane-ROLE-N, with N from the shared counter.
Database::Database(const QString& role)
    : connection_(QStringLiteral("morvane-%1-%2").arg(role).arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

// Passing false looks up the connection without opening it.
QSqlDatabase Database::handle() const { return QSqlDatabase::database(connection_, false); }

bool Database::isOpen() const
{
    return QSqlDatabase::contains(connection_) && handle().isOpen();
}

namespace {

// Ours means the application_id matches. Unmarked means id 0, user_version above 0, and both ZTXX
// and CZY present. Newer means one of those two but with a user_version beyond the latest schema.
// Everything else is Foreign.
enum class Identity { Ours, Unmarked, Foreign, Newer };

// Looks at an existing file through a connection of its own; answers nothing when the file
// cannot be read that way.
std::optional<Identity> look(const QString& file, const QString& connection, bool readOnly, int* version)
{
    // The verdict stays empty if the file does not open or any of the four reads fails.
    std::optional<Identity> verdict;
    {
        // The inner scope destroys db and q before removeDatabase, so the connection is no longer
        // in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            auto value = [&q](const QString& sql, bool* ok) {
                *ok = q.exec(sql) && q.next();
                return *ok ? q.value(0).toLongLong() : 0;
            };
            bool ok = false;
            // Reading the catalogue fails on a file that is not a database.
            value(QStringLiteral("SELECT count(*) FROM sqlite_master"), &ok);
            bool idOk = false, versionOk = false, tablesOk = false;
            const qint64 id = ok ? value(QStringLiteral("PRAGMA application_id"), &idOk) : 0;
            *version = ok ? static_cast<int>(value(QStringLiteral("PRAGMA user_version"), &versionOk)) : 0;
            // upper(name) makes the match case-insensitive, and a count of 2 means both tables
            // exist.
            const qint64 tables = ok ? value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                            "AND upper(name) IN ('ZTXX', 'CZY')"),
                                             &tablesOk)
                                     : 0;
            if (ok && idOk && versionOk && tablesOk) {
                const bool ours = id == ApplicationId;
                // For example, id 0 with version 3 and both tables is Unmarked, while id 0 with
                // version 0 is Foreign.
                const bool unmarked = id == 0 && *version > 0 && tables == 2;
                // Foreign is decided before Newer, so a foreign file with a high version is still
                // Foreign.
                if (!ours && !unmarked)
                    verdict = Identity::Foreign;
                else if (*version > Schema::latestVersion())
                    verdict = Identity::Newer;
                else
                    verdict = ours ? Identity::Ours : Identity::Unmarked;
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return verdict;
}

// Read-only first, so that a refused file is not written to at all (not even a checkpoint of
// its log). A file left with a hot journal by a program cut short can only be read once that
// journal is rolled back, which takes a writing connection.
Identity identify(const QString& file, const QString& connection, int* version)
{
    if (auto verdict = look(file, connection, true, version))
        return *verdict;
    // If neither the read-only nor the writable look gives an answer, the file counts as Foreign.
    return look(file, connection, false, version).value_or(Identity::Foreign);
}

// The opening's verdict on an existing file: the words of its refusal, empty when it is ours.
QString refusal(const QString& file, const QString& connection, Identity* identity)
{
    *identity = Identity::Foreign;
    if (!QFileInfo::exists(file))
        return QStringLiteral("不存在");
    // SQLite would take an empty file for a new database and format it.
    if (QFileInfo(file).size() == 0)
        return QStringLiteral("是空文件，不是本系统的数据库");
    int version = 0;
    *identity = identify(file, connection, &version);
    if (*identity == Identity::Foreign)
        return QStringLiteral("不是本系统的数据库");
    if (*identity == Identity::Newer)
        return QStringLiteral("由较新版本的程序建立（结构版本 %1，本程序只认识到 %2）").arg(version).arg(Schema::latestVersion());
    // An empty answer means the file may be opened: it is Ours or Unmarked.
    return {};
}

// SQLite allocates and frees page caches and each statement's scratch tables by the thousand.
// Each new cache would begin with a block of twenty pages made up front, mostly never used; and by
// default glibc hands freed memory straight back to the kernel and faults it in again at the next
// use. Together they cost more than the statements themselves: caches grow a page at a time, and
// the process keeps what it freed, up to a bound, mapping only really large blocks apart.
void tuneMemory()
{
    // The static initialiser makes these settings run once per process.
    static const bool once = [] {
        // Refused (and harmless) once SQLite has started in this process.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
#if defined(__GLIBC__)
        // Blocks of 4 MiB and above are mapped on their own. Up to 64 MiB of freed memory is kept
        // before trimming, and the heap grows 16 MiB at a time.
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
#endif
        return true;
    }();
    (void)once;
}

} // namespace

QString refusalOfFile(const QString& file)
{
    Identity identity = Identity::Foreign;
    // Uses a connection name of its own so the probe cannot collide with an open Database.
    return refusal(file, QStringLiteral("morvane-refusal-%1").arg(connectionCounter.fetchAndAddRelaxed(1)), &identity);
}

bool Database::open(const QString& file, OpenMode mode, QString* error)
{
    // Called first so the memory settings are in place before this process makes its first SQLite
    // connection.
    tuneMemory();
    // Any earlier connection goes first, and fail closes again, so a failed open never leaves a
    // half-open connection.
    close();
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    const bool inspect = mode == OpenMode::Inspect;
    const bool readOnly = mode == OpenMode::ReadOnly || inspect;
    // Only CreateIfMissing accepts a path that is not an existing file; a directory fails here
    // too.
    if (mode != OpenMode::CreateIfMissing && !QFileInfo(file).isFile())
        return fail(QStringLiteral("数据库文件不存在：%1").arg(file));
    const bool existed = QFileInfo::exists(file);
    Identity identity = Identity::Ours;
    // Inspect opens any file read-only without the identity check.
    if (existed && !inspect) {
        const QString why = refusal(file, connection_ + QStringLiteral("-check"), &identity);
        if (!why.isEmpty())
            return fail(QStringLiteral("数据库文件 %1 %2，未作任何改动。").arg(file, why));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // A failed open or a failed function registration ends the open with nothing registered
        // under this name.
        if (!db.open())
            return fail(failure(db.lastError(), {}, db.driver()).message());
        if (!registerJetFunctions(db))
            return fail(QStringLiteral("无法注册数据库函数"));
    }
    // file_ is set only once the connection is open and its functions are registered.
    file_ = file;
    if (inspect)
        return true;
    try {
        // SQLite's default page cache is 2 MB: a posting or a report on books of a million lines
        // would write pages out and read them back part-way through. It grows only as used.
        exec(QStringLiteral("PRAGMA cache_size = -65536"));
        if (!existed) {
            // A new file is marked with ApplicationId at once, so later openings find it Ours. Its
            // permissions are limited to the owner.
            exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        } else if (identity == Identity::Unmarked && !readOnly) {
            try {
                exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
            } catch (const DbError&) {
                // A file that cannot be written (a read-only copy) is still ours; it is marked
                // at a later opening.
            }
        }
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return true;
}

void Database::setBusyTimeout(int milliseconds)
{
    if (sqlite3* h = rawHandle(handle()))
        sqlite3_busy_timeout(h, milliseconds);
}

void Database::setProgressTick(std::function<bool()> tick, int steps)
{
    // The callback runs every `steps` virtual-machine steps. Returning nonzero from it interrupts
    // the running statement, so a tick that returns false aborts the statement. A null tick
    // removes the handler.
    tick_ = std::move(tick);
    sqlite3* h = rawHandle(handle());
    if (!h)
        return;
    if (!tick_) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        h, steps, [](void* self) { return static_cast<Database*>(self)->tick_() ? 0 : 1; }, this);
}

void Database::close()
{
    if (QSqlDatabase::contains(connection_)) {
        {
            // The copy of the handle lives in its own scope so it is released before
            // removeDatabase.
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    file_.clear();
    tick_ = nullptr;
    // The transaction depth and mode are reset, so the next begin on a reopened connection starts
    // an outer transaction.
    depth_ = 0;
    immediate_ = false;
    lock_.release();
}

QSqlQuery Database::prepare(const QString& sql)
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未打开"), sql);
    QSqlQuery q(handle());
    // Forward-only lets the driver step through rows without keeping them.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError(), sql, q.driver());
    return q;
}

void Database::run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw failure(q.lastError(), q.lastQuery(), q.driver());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = prepare(sql);
    run(q, values);
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(sql, values);
    if (q.next())
        return q.value(0);
    // With no row, the result is an invalid QVariant.
    return {};
}

std::vector<Row> Database::rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(sql, values);
    return rowsOf(q);
}

std::vector<Row> Database::rowsOf(QSqlQuery& q)
{
    std::vector<Row> out;
    // The column count is read once, from the statement's record, before the rows.
    const int columns = q.record().count();
    while (q.next()) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.push_back(q.value(c));
        out.push_back(std::move(row));
    }
    return out;
}

qint64 Database::insert(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(sql, values);
    return q.lastInsertId().toLongLong();
}

void Database::begin(bool immediate)
{
    // For example, begin and begin issue BEGIN then SAVEPOINT sp1, leaving depth 2. The next
    // commit releases sp1 and the one after issues COMMIT.
    if (depth_ == 0) {
        exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
        immediate_ = immediate;
    } else {
        // An immediate begin is refused inside a deferred outer transaction. An immediate begin
        // inside an immediate one, or a deferred begin inside either, is allowed.
        if (immediate && !immediate_)
            throw DbError(QStringLiteral("立即事务不能嵌在延迟事务之中"), QStringLiteral("SAVEPOINT"));
        exec(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    }
    ++depth_;
}

void Database::commit()
{
    // The depth drops only once the commit went through; a failed commit is rolled back by
    // the guard.
    if (depth_ == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_ - 1));
    --depth_;
}

void Database::rollback()
{
    try {
        if (depth_ == 1) {
            // The outer level rolls back everything. An inner level rolls back to its savepoint
            // and then releases it, so the savepoint leaves the stack.
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth_ - 1));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth_ - 1));
        }
    } catch (const DbError&) {
        // The transaction is already gone (SQLite rolls back by itself on some errors).
    }
    // The depth drops even when the rollback statement failed, because SQLite has already ended
    // that transaction or savepoint.
    --depth_;
}

// Begins in the constructor. The destructor rolls back unless commit went through; if
// Database::commit throws, done_ stays false and the guard rolls back.
Transaction::Transaction(Database& db, Mode mode) : db_(db) { db_.begin(mode == Immediate); }

Transaction::~Transaction()
{
    if (!done_)
        db_.rollback();
}

void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

namespace {

// A statement prepared on the connection itself, its handle given back through `handle`; throws
// DbError when the connection is closed or the statement does not prepare.
sqlite3_stmt* prepareOnConnection(Database& db, const QString& sql, sqlite3*& handle)
{
    handle = db.isOpen() ? rawHandle(db.handle()) : nullptr;
    if (!handle)
        throw DbError(QStringLiteral("数据库未打开"), sql);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        // The error is read before finalize so it still describes the failed prepare.
        const DbError error = failure(handle, sql);
        sqlite3_finalize(statement);
        throw error;
    }
    return statement;
}

} // namespace

BulkInsert::BulkInsert(Database& db, const QString& sql)
    : sql_(sql)
{
    // Bind positions start at 1, as in sqlite3_bind.
    statement_ = prepareOnConnection(db, sql, handle_);
}

BulkInsert::~BulkInsert() { sqlite3_finalize(statement_); }

void BulkInsert::check(int code)
{
    if (code != SQLITE_OK)
        throw failure(handle_, sql_);
}

void BulkInsert::bind(int position, qint64 value) { check(sqlite3_bind_int64(statement_, position, value)); }

void BulkInsert::bind(int position, double value) { check(sqlite3_bind_double(statement_, position, value)); }

void BulkInsert::bind(int position, const QString& value)
{
    if (value.isNull()) {
        // Qt binds a null QString as NULL; keep the same meaning here.
        bindNull(position);
        return;
    }
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the UTF-8 bytes, because `text` is freed when this
    // returns.
    check(sqlite3_bind_text(statement_, position, text.constData(), int(text.size()), SQLITE_TRANSIENT));
}

void BulkInsert::bindUtf8(int position, std::string_view value)
{
    check(sqlite3_bind_text(statement_, position, value.data(), int(value.size()), SQLITE_TRANSIENT));
}

void BulkInsert::bindNull(int position) { check(sqlite3_bind_null(statement_, position)); }

void BulkInsert::insertRow()
{
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_DONE) {
        // The reset readies the statement for the next row; the bindings stay until they are bound
        // again.
        sqlite3_reset(statement_);
        return;
    }
    // The error is captured before the reset, which could replace the connection's error state.
    const DbError error = failure(handle_, sql_);
    sqlite3_reset(statement_);
    throw error;
}

namespace {

int bindText(sqlite3_stmt* statement, int position, const QString& text)
{
    // The length is in bytes, so a 3-character string passes 6.
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// As Qt's SQLite driver binds a value behind Database::exec, so a statement reads the same rows
// through either.
bool boundAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

int bindValue(sqlite3_stmt* statement, int position, const QVariant& value)
{
    if (boundAsNull(value))
        return sqlite3_bind_null(statement, position);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // A bool binds as the integer 0 or 1.
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    // A UInt is widened to int64 so values above INT_MAX keep their value.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::QDateTime:
        // Date-times bind as ISO text with milliseconds and times as "hh:mm:ss.zzz"; other types,
        // QDate among them, bind through toString.
        return bindText(statement, position, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, position, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return bindText(statement, position, value.toString());
    }
}

} // namespace

RowReader::RowReader(Database& db, const QString& sql, const QVariantList& values)
    : sql_(sql)
{
    statement_ = prepareOnConnection(db, sql, handle_);
    for (int i = 0; i < values.size(); ++i) {
        // Positions start at 1. On a failure the statement is finalized and set to null before
        // throwing.
        if (bindValue(statement_, i + 1, values.at(i)) != SQLITE_OK) {
            const DbError error = failure(handle_, sql);
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            throw error;
        }
    }
}

RowReader::~RowReader() { sqlite3_finalize(statement_); }

bool RowReader::next()
{
    // Returns true for each row and false at the end; any other result is thrown as a DbError.
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    throw failure(handle_, sql_);
}

int RowReader::columns() const { return sqlite3_column_count(statement_); }

QString RowReader::name(int column) const
{
    const QString name = QString::fromUtf8(sqlite3_column_name(statement_, column));
    // Any qualifier before the last dot is dropped, so "t.CLBH" is named "CLBH".
    return name.mid(name.lastIndexOf(u'.') + 1);
}

RowReader::Kind RowReader::kind(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
        return Kind::Null;
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    default:
        // Blobs are reported as Text too.
        return Kind::Text;
    }
}

qint64 RowReader::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double RowReader::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string_view RowReader::utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The view points into SQLite's memory and stays valid only until the next step; a NULL column
    // gives an empty view.
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement_, column))) : std::string_view();
}

PageCopy::PageCopy(Database& source, Database& target) : file_(target.file())
{
    sqlite3* from = source.isOpen() ? rawHandle(source.handle()) : nullptr;
    target_ = target.isOpen() ? rawHandle(target.handle()) : nullptr;
    if (!from || !target_)
        throw DbError(QStringLiteral("数据库未打开"), QStringLiteral("backup"));
    // Copies the main database of the source onto the main database of the target; both must be
    // open.
    backup_ = sqlite3_backup_init(target_, "main", from, "main");
    if (!backup_)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target_)), QStringLiteral("backup ") + file_);
}

PageCopy::~PageCopy() { sqlite3_backup_finish(backup_); }

bool PageCopy::step(int pages)
{
    // Returns false once every page is copied and true while pages remain; any other code, busy or
    // locked included, is thrown.
    const int code = sqlite3_backup_step(backup_, pages);
    if (code == SQLITE_DONE)
        return false;
    if (code == SQLITE_OK)
        return true;
    throw DbError(QString::fromUtf8(sqlite3_errstr(code)), QStringLiteral("backup ") + file_);
}

// For example, 100 pages with 30 remaining gives 70. SQLite updates both counts at each step, so
// they read zero before the first step.
qint64 PageCopy::pagesCopied() const { return pageCount() - sqlite3_backup_remaining(backup_); }

qint64 PageCopy::pageCount() const { return sqlite3_backup_pagecount(backup_); }

} // namespace morvane
