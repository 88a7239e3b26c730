#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>
#include <vector>

namespace morvane {

// A failed statement. Books let it travel to their command boundary, where the transaction
// guard has already rolled back, and turn it into a message for the user.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql);
    QString message() const { return message_; }
    QString sql() const { return sql_; }

private:
    QString message_;
    QString sql_;
};

using Row = QVariantList;

// One connection to a SQLite database through Qt SQL. Every statement binds its values;
// no text a user typed ever becomes SQL text.
class Database {
public:
    explicit Database(const QString& role);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    enum class OpenMode { MustExist, CreateIfMissing };
    // Opens the file, checks that it is a database, and registers the Jet functions.
    bool open(const QString& file, OpenMode mode, QString* error = nullptr);
    void close();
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

    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();

    QString connection_;
    QString file_;
    int depth_ = 0;
};

// Opens a transaction (a savepoint when one is already open) and rolls it back on scope exit
// unless commit() was reached, so a command that fails half-way writes nothing.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace morvane
