#pragma once
#include <QString>

namespace morvane {

// The two levels of categories the catalogue keeps; materials stand below them.
enum class CategoryLevel { Top, Second };

// A condition on a material code: true when the material lies under the category whose code the
// placeholder binds (":name" or "?", used once). Under a second-level category are the materials
// whose parent it is; under a top-level category the materials two levels below it. Membership
// follows the parent codes (SJBH), never the text of the codes: category "1" holds nothing of
// "10", and "1001" nothing of "10010".
QString underCategory(const QString& codeColumn, CategoryLevel level, const QString& categoryPlaceholder);

// The key that puts codes in the order of the code tree: every category directly before the
// codes below it, top-level categories by number (10 after 9, not after 1). A top-level code is a
// whole number of one to three digits and each level below adds three, so the length of the
// top-level part is known from the code alone, also for rows of a set whose catalogue is not at
// hand. SQL orders by it as codetree(column); "0" (the grand total) comes first.
QString codeTreeKey(const QString& code);

} // namespace morvane
