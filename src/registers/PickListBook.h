#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace morvane {

class Database;

// A leaf material with its stock, as the material pickers list it. The stock columns are
// null when the material has no stock row.
struct MaterialListing {
    QString code;          // CLBH
    QString name;          // CLMC
    QString grade;          // CLGG
    QString unit;          // JZDW
    QVariant plannedPrice; // JHDJ
    bool pricedAtPlan = false; // JJFS
    QString conversionUnit;    // HSDW
    QVariant conversionFactor; // HSXS
    QVariant stockQty;     // KC.KCSL
    QVariant stockAmount;  // KC.KCJE
};

// A consuming unit or a supplier as the unit and supplier pickers list them. For a supplier
// the contact is its legal representative and the telephone LXDH.
struct PartyListing {
    QString code;
    QString name;
    QString address;
    QString contact;
    QString phone;
};

enum class MaterialMatch { All, CodeBegins, NameBegins };
enum class PartyTable { Units, Suppliers };

// The stock row of one material.
struct StockRow {
    double quantity = 0;
    double amount = 0;
};

// What the pick lists read. Every search text is bound: a quote in it is just a character,
// while "%" and "_" keep their meaning as wildcards. Matches ignore letter case.
class PickListBook {
public:
    explicit PickListBook(Database& db) : db_(db) {}

    // Leaf materials with their stock: all of them in code order, or those whose code begins
    // with the text (code order) or whose name does (name order).
    std::vector<MaterialListing> leafMaterials(MaterialMatch match = MaterialMatch::All, const QString& text = {});
    // Materials whose stock quantity and amount are both other than 0, negative stock included.
    std::vector<MaterialListing> stockedMaterials();
    // The codes or the names of every leaf material, in code order.
    QStringList leafMaterialCodes();
    QStringList leafMaterialNames();

    // Units or suppliers in code order (text order of the codes), all or those whose code or
    // name begins with the text.
    std::vector<PartyListing> parties(PartyTable table, MaterialMatch match = MaterialMatch::All,
                                      const QString& text = {});
    QStringList partyCodes(PartyTable table);
    QStringList partyNames(PartyTable table);

    std::optional<StockRow> stockOf(const QString& materialCode);

private:
    Database& db_;
};

} // namespace morvane
