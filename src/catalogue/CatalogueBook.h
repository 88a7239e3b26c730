#pragma once
#include "common/Outcome.h"
#include "catalogue/CatalogueTree.h"
#include "catalogue/CodeNumbering.h"
#include "common/TypedNumber.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// One row of CLJBXXB. Numbers that were never written stay null.
struct CatalogueRow {
    QString CLBH;
    QString SJBH;
    QString CLMC;
    QString CLGG;
    QString JZDW;
    QString HSDW;
    QVariant HSXS;
    QVariant JHDJ;
    QVariant JHSL;
    bool SFMJ = false; // a material (leaf) rather than a category
    bool JJFS = false; // valued at the planned price

    // The row from the columns CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS
    // in that order, however they are read (a stored row, a query's cursor).
    template <class Column>
    static CatalogueRow from(Column&& value)
    {
        CatalogueRow out;
        out.CLBH = value(0).toString();
        out.SJBH = value(1).toString();
        out.CLMC = value(2).toString();
        out.CLGG = value(3).toString();
        out.JZDW = value(4).toString();
        out.HSDW = value(5).toString();
        out.HSXS = value(6);
        out.SFMJ = value(7).toLongLong() != 0;
        out.JHDJ = value(8);
        out.JHSL = value(9);
        out.JJFS = value(10).toLongLong() != 0;
        return out;
    }
};

struct CategoryInput {
    QString code;
    QString parentCode;
    QString name;
};

// A material as the dialog holds it; the numbers are the texts typed, read by readMaterialNumbers.
struct MaterialInput {
    QString code;
    QString parentCode;
    QString name;
    QString grade;
    QString unit;
    QString conversionUnit;
    QString factor;
    QString plannedPrice;
    QString plannedQuantity;
    bool plannedPricing = false;
    // Number fields of a stored material that the user left as they were shown: a modification
    // stores their values as they stand, unread and unrounded, since the shown text is rounded.
    struct Untouched {
        bool factor = false, plannedPrice = false, plannedQuantity = false;
    } untouched;
};

enum class MaterialField { None, Code, Name, Specification, Unit, PlannedPrice, Factor, PlannedQuantity };

// The required-field messages of a material, joined in their fixed order, and the field that
// keeps the focus (the last of code, name, unit and grade that is empty).
struct MaterialFieldCheck {
    QString message;
    MaterialField focus = MaterialField::None;
    bool complete() const { return message.isEmpty(); }
};
MaterialFieldCheck CheckMaterialFields(const MaterialInput& input);

// The three numbers of a material read through the one parser of typed numbers: the conversion
// factor above zero, planned price and quantity not negative, each of them allowed empty (then 0).
// An untouched field is not read (its value stays 0): its stored value is kept.
struct MaterialNumbers {
    double factor = 0;
    double plannedPrice = 0;
    double plannedQuantity = 0;
    QString message;                            // the refusal of the first field that does not read
    MaterialField field = MaterialField::None;  // that field
    bool ok() const { return message.isEmpty(); }
};
MaterialNumbers readMaterialNumbers(const MaterialInput& input);
// The rule a number field of a material is read by (Factor, PlannedPrice or PlannedQuantity).
NumberField materialNumberRule(MaterialField field);

using CatalogueOutcome = Outcome<>;

// Why a code may not be deleted; several reasons can hold at once.
struct DeleteCheck {
    bool exists = false;
    bool hasChildren = false;
    bool movements = false;      // opening balances, receipts or any other stock movement
    bool plansOrRentals = false; // material plans and rented turnover tools
    bool allowed() const { return exists && !hasChildren && !movements && !plansOrRentals; }
    // The refusals in the order they are told: children first.
    QStringList messages() const;
};

// The material catalogue of the open account set: the code tree, its numbering and its rows.
// Every write checks its input again inside its own transaction.
class CatalogueBook {
public:
    explicit CatalogueBook(Session& session);

    enum class GridOrder { Code, Name, Specification, PlannedPrice };
    // The grid's rows are read by CatalogueRows::gridRows.
    std::optional<CatalogueRow> row(const QString& code);
    // The name shown for a parent: its CLMC, or "全部材料" at the top or without a name.
    QString parentName(const QString& parentCode);
    QStringList childCodes(const QString& parentCode);
    qint64 topLevelCount();
    qint64 rowCount();

    CodeProposal proposeCategoryCode(const QString& parentCode);
    CodeProposal proposeMaterialCode(const QString& parentCode);
    CodeProposal proposeNextMaterialCode(const QString& parentCode, const QString& codeFieldText);

    CatalogueOutcome addCategory(const CategoryInput& input);
    // Renaming to the name the category already has changes nothing and succeeds.
    CatalogueOutcome renameCategory(const QString& code, const QString& name);

    // The checks of a new material's code that come before the same-name question.
    CatalogueOutcome checkNewMaterialCode(const MaterialInput& input);
    // The category of another material with this name and grade; empty when none.
    QString sameNameCategory(const QString& name, const QString& grade, const QString& ownCode);
    CatalogueOutcome addMaterial(const MaterialInput& input);
    CatalogueOutcome modifyMaterial(const MaterialInput& input);

    DeleteCheck deleteCheck(const QString& code);
    CatalogueOutcome deleteCode(const QString& code);

    // Whether any table of the books refers to a material code. The catalogue is replaced by a
    // library only while none does.
    bool booksReferToMaterials();

private:
    CatalogueOutcome checkMaterialParent(const QString& parentCode);
    CatalogueOutcome checkNewCategory(const CategoryInput& input);
    CatalogueOutcome checkNewMaterial(const MaterialInput& input);
    bool codeExists(const QString& code);

    Session& session_;
};

} // namespace morvane
