#pragma once
#include "common/CodeAndName.h"
#include "common/DateText.h"
#include "common/Outcome.h"
#include "platform/FormParts.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QListWidget;
class QWidget;

namespace morvane {

class WorkWindow;

// The pieces every report dialog is made of: its date boxes, the first day of a period, and
// the category box and party list it fills from what a book read.


// Why a book could not read the rows, told to the user after the prefix.
struct ReadFailure {
    QString prefix;
    QString cause;
};

// The names in a combo box, each with its code as the item's data, none chosen. A failed read
// is told once the box is emptied.
void fillNameBox(QComboBox* box, const std::vector<CodeAndName>& rows, WorkWindow* window,
                 const std::optional<ReadFailure>& failure = std::nullopt);
// The rows of a list as "code<tab>name", code and name in the item's data, with tick boxes
// where the user ticks rather than selects.
void fillCodeList(QListWidget* list, const std::vector<CodeAndName>& rows, bool tickBoxes, WorkWindow* window,
                  const std::optional<ReadFailure>& failure = std::nullopt);
// The rows chosen in such a list, in list order: the ticked ones, or the selected ones.
std::vector<CodeAndName> chosenCodes(const QListWidget* list, bool tickBoxes);

QString categoryFailurePrefix(); // "材料类别无法读取："
QString unitFailurePrefix();     // "领料单位无法读取："

// The same over a book's answer of rows that carry a code and a name.
template <class Choice>
std::vector<CodeAndName> codesAndNames(const std::vector<Choice>& rows)
{
    std::vector<CodeAndName> out;
    out.reserve(rows.size());
    for (const Choice& r : rows)
        out.push_back({r.code, r.name});
    return out;
}

template <class Detail>
std::optional<ReadFailure> readFailure(const Outcome<Detail>& read, const QString& prefix)
{
    if (!read.hasFailed())
        return std::nullopt;
    return ReadFailure{prefix, read.message};
}

template <class Choice>
void fillCategories(QComboBox* box, const Outcome<std::vector<Choice>>& categories, WorkWindow* window)
{
    fillNameBox(box, codesAndNames(categories.detail), window, readFailure(categories, categoryFailurePrefix()));
}

template <class Choice>
void fillCodeList(QListWidget* list, const Outcome<std::vector<Choice>>& rows, bool tickBoxes, WorkWindow* window,
                  const QString& failurePrefix)
{
    fillCodeList(list, codesAndNames(rows.detail), tickBoxes, window, readFailure(rows, failurePrefix));
}

template <class Choice>
std::vector<Choice> chosenRows(const QListWidget* list, bool tickBoxes)
{
    std::vector<Choice> out;
    for (const CodeAndName& c : chosenCodes(list, tickBoxes))
        out.push_back({c.code, c.name});
    return out;
}

} // namespace morvane
