#pragma once
#include "catalogue/CatalogueBook.h"

#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// A node of the code tree as the catalogue window reads it, one level at a time.
struct CatalogueTreeChild {
    QString CLBH;
    QString CLMC;
    QString CLGG;
    bool hasChildren = false; // some row names it as its parent
};

// The reads behind the catalogue window: the tree a node's children at a time, only when it is
// opened, so a large catalogue costs nothing for the branches nobody looks at; the grid's rows
// read straight into the rows it keeps.
class CatalogueRows {
public:
    explicit CatalogueRows(Session& session);

    // The rows directly under a code ("0" for the top level), shorter codes first as the tree
    // orders siblings. The root's own code "0" is never a child. askChildren = false leaves
    // hasChildren false without asking.
    std::vector<CatalogueTreeChild> children(const QString& parentCode, bool askChildren);
    // The parent code of a row; none when no row has that code.
    std::optional<QString> parentCode(const QString& code);
    // Every row for an empty node code, else the node's own row and its direct children, in
    // the chosen order with ties by code.
    std::vector<CatalogueRow> gridRows(const QString& nodeCode, CatalogueBook::GridOrder order);

private:
    Session& session_;
};

} // namespace morvane
