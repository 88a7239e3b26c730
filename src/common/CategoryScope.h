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

} // namespace morvane
