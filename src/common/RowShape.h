#pragma once
#include "common/Database.h"
#include "common/DateText.h"

#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// One declaration of a row a statement reads: each column's expression beside the field it fills.
// columns() is the SELECT list in reading order and read() fills a T from a row in that same
// order, so a column added to a statement cannot shift the fields after it.
template <class T>
class RowShape {
public:
    using Fill = std::function<void(T&, const QVariant&)>;
    using BlockFill = std::function<void(T&, const Row&, int first)>;

    // One column of a declaration written as a list: the field's type says how it is read, as
    // text(), real(), integer(), flag() (a bool) and value() do; a Fill reads anything else.
    struct Column {
        Column(QString c, QString T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v.toString(); }) {}
        Column(QString c, double T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v.toDouble(); }) {}
        Column(QString c, qint64 T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v.toLongLong(); }) {}
        Column(QString c, int T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v.toInt(); }) {}
        Column(QString c, bool T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v.toLongLong() != 0; }) {}
        Column(QString c, QVariant T::*field) : column(std::move(c)), fill([field](T& t, const QVariant& v) { t.*field = v; }) {}
        Column(QString c, Fill f) : column(std::move(c)), fill(std::move(f)) {}
        QString column;
        Fill fill;
    };

    RowShape() = default;
    RowShape(std::initializer_list<Column> columns)
    {
        for (const Column& c : columns)
            with(c.column, c.fill);
    }

    RowShape& text(QString column, QString T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toString(); });
    }
    // Text with the spaces around it cut off, as codes and names padded by older sets are compared.
    RowShape& trimmed(QString column, QString T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toString().trimmed(); });
    }
    // A date column, whatever form the set stored it in.
    RowShape& date(QString column, QDate T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = dateFromColumn(v); });
    }
    // A date column as "yyyy-MM-dd" text (empty when it does not read as a date).
    RowShape& dateText(QString column, QString T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = morvane::dateText(dateFromColumn(v)); });
    }
    RowShape& real(QString column, double T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toDouble(); });
    }
    RowShape& integer(QString column, qint64 T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toLongLong(); });
    }
    RowShape& integer(QString column, int T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toInt(); });
    }
    // A yes/no column: anything but 0 (and NULL) is yes.
    RowShape& flag(QString column, bool T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v.toLongLong() != 0; });
    }
    // The value as read, for a reader that decides later how it shows (NULL stays NULL).
    RowShape& value(QString column, QVariant T::*field)
    {
        return with(std::move(column), [field](T& t, const QVariant& v) { t.*field = v; });
    }
    // A column the statement needs (to order a union by) that fills nothing.
    RowShape& unread(QString column)
    {
        return with(std::move(column), [](T&, const QVariant&) {});
    }
    // A column whose value goes somewhere a member pointer cannot name (a nested field).
    RowShape& with(QString column, Fill fill)
    {
        fields_.push_back({std::move(column), 1, [fill = std::move(fill)](T& t, const Row& r, int at) { fill(t, r.value(at)); }});
        return *this;
    }
    // A block of `width` columns that another declaration reads (a MaterialLine's).
    RowShape& block(QString columns, int width, BlockFill fill)
    {
        fields_.push_back({std::move(columns), width, std::move(fill)});
        return *this;
    }

    QString columns() const
    {
        QStringList out;
        for (const Field& f : fields_)
            out << f.column;
        return out.join(QStringLiteral(", "));
    }
    int width() const
    {
        int n = 0;
        for (const Field& f : fields_)
            n += f.width;
        return n;
    }

    T read(const Row& row, int first = 0) const
    {
        T t{};
        int at = first;
        for (const Field& f : fields_) {
            f.fill(t, row, at);
            at += f.width;
        }
        return t;
    }
    // The current row of a stepped query.
    T read(const QSqlQuery& query) const
    {
        Row row;
        const int n = width();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << query.value(i);
        return read(row);
    }
    // Runs a statement whose SELECT list is columns() and reads every row.
    std::vector<T> readAll(Database& db, const QString& sql, const QVariantList& values = {}) const
    {
        return readAll(db.rows(sql, values));
    }
    std::vector<T> readAll(const std::vector<Row>& rows) const
    {
        std::vector<T> out;
        out.reserve(rows.size());
        for (const Row& r : rows)
            out.push_back(read(r));
        return out;
    }

private:
    struct Field {
        QString column;
        int width;
        BlockFill fill;
    };
    std::vector<Field> fields_;
};

// The one column a statement selects, a value for each row: for lists of numbers, codes or dates,
// where a declaration of fields would name nothing.
inline QVariantList columnValues(Database& db, const QString& sql, const QVariantList& values = {})
{
    QVariantList out;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        out << q.value(0);
    return out;
}

// The texts of the one column a statement selects, ordered by it, each once: equal texts lie
// together, so a text like the one before it is skipped. For number lists of hundreds of
// thousands of rows: stepped on the connection, no generic value a row, no grouping asked for.
inline QStringList distinctTexts(Database& db, const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    RowReader rows(db, sql, values);
    while (rows.next()) {
        const std::string_view utf8 = rows.utf8(0);
        if (QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); out.isEmpty() || text != out.constLast())
            out << std::move(text);
    }
    return out;
}

} // namespace morvane
