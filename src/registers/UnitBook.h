#pragma once
#include "common/Outcome.h"
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Database;

// One consuming unit: a row of LLDW.
struct Unit {
    QString code;    // BH
    QString name;    // MC
    QString address; // DZ
    QString contact; // LXR
    QString phone;   // DH
    QString remark;  // BZ
};

struct UnitEntry {
    QString code;
    QString name;
};

// What a save or a delete answered: ok, or the messages to show (the register unchanged).
using RegisterOutcome = Outcome<>;

// The register of consuming units. Its writes answer with an outcome; a database failure
// writes nothing.
class UnitBook {
public:
    explicit UnitBook(Database& db) : db_(db) {}

    static constexpr int RemarkLength = 50;

    // Every unit, codes in text order (so "1005" comes before "998").
    std::vector<UnitEntry> list();
    std::optional<Unit> find(const QString& code);
    QString nextCode();

    // The messages that stop a save, joined without separator; empty when it may be saved.
    // A new unit needs a code not yet used and a name; a modification only a name. Blanks
    // count as filled in.
    QString checkNew(const Unit& unit);
    QString checkModify(const Unit& unit);

    RegisterOutcome insert(const Unit& unit);
    // Changes everything but the code, which never changes.
    RegisterOutcome update(const Unit& unit);
    // Refused while any issue, return from a unit, rental or rental return names the unit.
    RegisterOutcome remove(const QString& code);

private:
    Database& db_;
};

} // namespace morvane
