#pragma once
#include <QString>
#include <QStringList>

namespace morvane {

class Database;

// The category and grand-total rows every report work table shares. A report's labels are data:
// each builder states, per row kind, the text put before and after a category's name and which
// rows of its table a row sums.

// Which rows of a work table a category or total row sums.
enum class Over {
    Leaves,     // the rows of leaf materials
    Categories, // the rows whose code is a category
    TopLevel,   // the rows whose code is a top-level category (its parent is "0")
    All,        // every row
};

// What a row's name carries around the category's name; both empty for the plain name.
struct RowLabel {
    QString prefix, suffix;
};

// Category rows of a work table: its rows (those `over` takes) summed per parent category, the
// parent's name between the label's prefix and suffix.
void insertParentRows(Database& db, const QString& table, const QStringList& columns, const RowLabel& label, Over over);
inline void insertParentRows(Database& db, const QString& table, const QStringList& columns, const QString& suffix,
                             Over over)
{
    insertParentRows(db, table, columns, RowLabel{QString(), suffix}, over);
}

// The grand-total row, code "0", over the rows `over` takes; with onlyWithRows none when no row
// is taken.
void insertGrandRow(Database& db, const QString& table, const QStringList& columns, const QString& text, Over over,
                    bool onlyWithRows = false);

// A text as bound: a null text would bind NULL, where the empty text is meant.
QVariant boundText(const QString& s);

} // namespace morvane
