#pragma once
#include "catalogue/CatalogueBook.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace morvane {

class Session;

// The ready-made material libraries that ship with every account set.
struct MaterialLibrary {
    QString caption; // as the choice lists it: "材料库1" ...
    QString table;   // CLJBXXB0, CLJBXXB1, CLJBXXB2
};
const std::vector<MaterialLibrary>& materialLibraries();

// The seven columns the preview shows.
struct LibraryRow {
    QString CLBH;
    QString CLMC;
    QString CLGG;
    QString JZDW;
    QVariant JHDJ;
    QString HSDW;
    QVariant HSXS;
};

class LibraryBook {
public:
    explicit LibraryBook(Session& session);

    // Whether the choice of a library is offered: only before any table of the books refers to
    // a material code.
    bool offered();
    std::vector<LibraryRow> preview(int index);
    // Replaces the whole catalogue by a copy of the library, all in one transaction; refused
    // once the books refer to material codes.
    CatalogueOutcome import(int index);

private:
    Session& session_;
};

} // namespace morvane
