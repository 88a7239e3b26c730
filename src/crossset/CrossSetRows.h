#pragma once
#include "common/Database.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace morvane::crossset {

// A figure as the master receives it: a missing one is 0.
inline double figure(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
// A text as the master receives it: a missing one is the empty text.
inline QVariant text(const QVariant& v) { return v.isNull() ? QVariant(QString()) : QVariant(v.toString()); }

// Runs a query with named values (":name"); only names the statement holds are bound.
std::vector<Row> select(Database& db, const QString& sql, const QVariantMap& values);

// The columns of a statement by name, in one declaration: a statement written here selects
// each expression under its name (list()), one built elsewhere is declared by the names of its
// columns in order (of()). A row is read by name, so a column added cannot shift the others.
class NamedColumns {
public:
    struct Column {
        QString name, expression;
    };
    explicit NamedColumns(std::vector<Column> columns);
    static NamedColumns of(const QStringList& names);

    // "expression AS name, ..."
    QString list() const;
    // The row's value of the named column; an unknown name is a fault of the caller.
    QVariant operator()(const Row& row, const QString& name) const;

private:
    std::vector<Column> columns_;
};

// A set's catalogue as its category rows need it: parent, name and whether the code is a
// material (a leaf) rather than a category.
struct CatalogueNode {
    QString parent, name;
    bool leaf = false;
};
using Catalogue = QHash<QString, CatalogueNode>;
Catalogue readCatalogue(Database& db);

// A work-table row's code: the first column of every row the reports write.
inline QString codeOf(const Row& row) { return row.isEmpty() ? QString() : row.constFirst().toString(); }
// Whether a row's code is a material (a leaf) of the catalogue.
inline bool isLeafRow(const Catalogue& catalogue, const Row& row) { return catalogue.value(codeOf(row)).leaf; }

// The rows chosen by take summed per ancestor of their code, `generations` up (1 the parent,
// 2 the grandparent; every step must be a catalogue row): one row per ancestor in code order,
// the ancestor's code, its name followed by suffix, `filler` in the texts from column 2 to
// firstFigure - 1, the sums in the figure columns and 0 in the columns listed in unsummed.
struct AncestorSums {
    int generations = 1;
    QString suffix;
    int firstFigure = 2;
    QVariant filler;
    std::function<bool(const Row&)> take;
    std::vector<int> unsummed;
};
std::vector<Row> ancestorSums(const std::vector<Row>& rows, const Catalogue& catalogue, const AncestorSums& how);

} // namespace morvane::crossset
