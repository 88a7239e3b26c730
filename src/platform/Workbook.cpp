/*
 * Reads spreadsheet workbooks of the zip-packed XML format, lets the program read and write their
 * cells, and saves them under a new name. Workbook::open opens the archive read-only and reads its
 * directory, relationships, shared strings and the number format of each cell style. sheet() loads
 * a Worksheet on first request: its rows go into a map of column-sorted cells whose texts share
 * one store, and the XML rows are replaced by a marker. Writers mark a sheet changed. saveAs
 * widens columns for numbers, splices each changed sheet's rows back in at the marker, copies
 * every other entry as stored into a temporary file beside the target, and renames that file over
 * the target. Sheets point at the book's shared strings and number shapes, so the book must
 * outlive them.
 */
#include "platform/Workbook.h"

#include "common/FailureText.h"

#include <QByteArray>
#include <QtGlobal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace morvane {

namespace {

// The saved form of the processing instruction that load appends to sheetData; serialise splits
// the saved document at this text and writes the rows there.
constexpr char RowsMarker[] = "<?morvane-rows?>";

// An archive failure in the program's words, naming the file; the library's text goes to the log.
QString archiveFailure(const zip_error_t* ze, const QString& path, int systemError = 0)
{
    // The library's own text goes only to the log; zip_error_strerror takes a non-const pointer,
    // hence the cast.
    qWarning("workbook %s: %s", qUtf8Printable(path), zip_error_strerror(const_cast<zip_error_t*>(ze)));
    // A system error recorded in the library's error takes precedence over the one the caller
    // passed, which is the errno it saved.
    if (zip_error_system_type(ze) == ZIP_ET_SYS && zip_error_code_system(ze) != 0)
        systemError = zip_error_code_system(ze);
    FailureCause cause = FailureCause::Other;
    // Maps the library's code to one of the program's causes; any code not listed stays Other.
    switch (zip_error_code_zip(ze)) {
    case ZIP_ER_NOENT: cause = FailureCause::NotFound; break;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB: cause = FailureCause::Damaged; break;
    case ZIP_ER_MEMORY: cause = FailureCause::OutOfMemory; break;
    case ZIP_ER_RDONLY: cause = FailureCause::ReadOnly; break;
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        // Codes that stand for file input or output take the cause of the system error when there
        // is one; with no system error, or one that maps to Other, the cause is DiskError.
        cause = systemError != 0 ? causeOfSystemError(systemError) : FailureCause::DiskError;
        if (cause == FailureCause::Other)
            cause = FailureCause::DiskError;
        break;
    default: break;
    }
    // The message is the path in native separators, a full-width colon, then the cause's text.
    return QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path), failureText(cause));
}

// For errors recorded on an archive handle that is already open, whether the source or the one
// being written.
QString zipMessage(zip_t* archive, const QString& path)
{
    return archiveFailure(zip_get_error(archive), path);
}

QString openFailure(int code, const QString& path)
{
    // errno is read before any other call can change it; zip_open reports only an int code, which
    // is wrapped in a zip_error_t so archiveFailure serves both cases. init and fini are paired.
    const int systemError = errno;
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    const QString why = archiveFailure(&ze, path, systemError);
    zip_error_fini(&ze);
    return why;
}

// Writes the column in bijective base 26: 1 is A, 26 is Z, 27 is AA. Tracing 28: rem 27 % 26 = 1
// gives B and column becomes 27 / 26 = 1; then rem 0 gives A and column becomes 0, so the letters
// are read back as "AB". A column of 0 or less writes nothing.
void appendColumnLetters(std::string& out, int column)
{
    char letters[8];
    int n = 0;
    // The letters come out least significant first, so the loop below writes them in reverse.
    while (column > 0) {
        const int rem = (column - 1) % 26;
        letters[n++] = char('A' + rem);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += letters[--n];
}

// "B12" -> row 12, column 2; false for anything else.
bool parseReference(const char* ref, int* row, int* column)
{
    // Only uppercase letters count as column letters. Any other leading character, such as
    // lowercase or '$', leaves c at 0, and the check below rejects it.
    int c = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        c = c * 26 + (*p - 'A' + 1);
        ++p;
    }
    int r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        ++p;
    }
    // Needs at least one letter, at least one digit, and nothing after the digits. "B" and "12"
    // both fail, and on failure row and column are left untouched.
    if (c == 0 || p == digits || *p != '\0')
        return false;
    *row = r;
    *column = c;
    return true;
}

// to_chars with no format writes the shortest text that reads back as the same double, for example
// 0.1 as "0.1" and 3.0 as "3".
void appendNumber(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// 24 characters hold any long long, sign included.
void appendInt(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Escapes text for an element's content. Characters XML cannot carry are written in the
// workbook format's own _xHHHH_ form, as spreadsheet programs do.
void appendEscaped(std::string& out, std::string_view text)
{
    // Runs of plain characters go in one piece.
    size_t plain = 0;
    // Scans the text byte by byte, keeping track of where the current run of plain bytes starts.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // Bytes from 0x20 up pass, and that includes every byte of a multi-byte UTF-8 character.
        // Only control bytes and the four markup characters end a run.
        if (u >= 0x20 && text[i] != '&' && text[i] != '<' && text[i] != '>' && text[i] != '"')
            continue;
        // The plain run before the special byte is written first.
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        const char ch = text[i];
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Tab, newline and carriage return are legal in XML and go through unchanged. Any
            // other control byte, such as 0x01, becomes "_x0001_".
            if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
                char code[8];
                std::snprintf(code, sizeof code, "_x%04X_", unsigned(u));
                out += code;
            } else {
                out += ch;
            }
        }
    }
    // The plain run after the last special byte.
    out.append(text.data() + plain, text.size() - plain);
}

// Text that starts or ends with a blank needs xml:space="preserve", or a reader may trim it; empty
// text needs no such attribute.
bool needsPreserve(std::string_view text)
{
    if (text.empty())
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return blank(text.front()) || blank(text.back());
}

// The text of a string item (<si> or <is>): its plain <t>, or its runs' <t> joined.
QString stringItemText(const pugi::xml_node& item)
{
    // Only <t> children and the <t> of <r> runs are joined, in document order; any other child of
    // the item is skipped. The UTF-8 is converted to a QString once, at the end.
    std::string text;
    for (pugi::xml_node child : item.children()) {
        if (std::strcmp(child.name(), "t") == 0)
            text += child.text().get();
        else if (std::strcmp(child.name(), "r") == 0)
            text += child.child("t").text().get();
    }
    return QString::fromStdString(text);
}

// Resolves a relationship target against a folder, dropping "." and empty segments and letting
// ".." remove the segment before it. "worksheets/sheet1.xml" under "xl/" becomes
// "xl/worksheets/sheet1.xml", "../docProps/app.xml" becomes "docProps/app.xml", and a leading
// slash makes the target relative to the package root.
std::string joinPath(const std::string& base, const std::string& target)
{
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    std::vector<std::string> parts;
    size_t start = 0;
    const std::string whole = base + target;
    // The last segment has no slash after it: it is taken whole, and the break ends the loop.
    while (start <= whole.size()) {
        const size_t slash = whole.find('/', start);
        const std::string part = whole.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            // A ".." that would climb above the root is dropped.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

// A pugixml writer that collects its output in a string; it captures a kept cell's body and a
// whole sheet document.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

} // namespace

// cellName(12, 2) gives "B12".
QString cellName(int row, int column)
{
    std::string out;
    appendColumnLetters(out, column);
    appendInt(out, row);
    return QString::fromLatin1(out);
}

// ---------------------------------------------------------------------------------------------
// Worksheet

// Texts live in the sheet's one text store, so a million cells cost no million allocations.
struct Worksheet::Cell {
    // Shared keeps its index into the book's shared strings in number. Raw is a cell kept as the
    // file wrote it, and serialise still writes an Empty cell when it has a style.
    enum Kind : unsigned char { Empty, Number, Shared, Inline, Boolean, Raw };
    int column = 0;
    // -1 means the cell has no s attribute.
    int style = -1;
    Kind kind = Empty;
    // Inline and Raw cells keep their text as a range of texts_, given as an offset and a length.
    quint32 textLength = 0;
    // A Raw cell's text is its attributes other than r and s, the byte 0x01, then its child
    // elements as written.
    quint64 textOffset = 0; // an inline text; for a cell kept as it stands, its attributes and body
    double number = 0;      // the number, the shared-string index or the truth value
};

struct Worksheet::Row {
    // Each attribute starts with a space. r and spans are left out: r is written anew, and spans
    // may no longer fit the cells.
    std::string attributes; // the row's own attributes but its number, as the template has them
    int style = -1;         // set when the row carries a style of its own (customFormat)
    // find and cellFor binary-search on this order.
    std::vector<Cell> cells; // ordered by column
};

struct Worksheet::Document {
    // Keeps the parsed document behind a struct, so the header needs no pugixml.
    pugi::xml_document xml;
};

// How wide a number format shows a number, in characters: enough to tell whether a column holds
// it or the spreadsheet program shows "###" in its place.
struct Worksheet::NumberShape {
    // With general set, length ignores every other field.
    bool general = true; // shown as briefly as it can be, at most eleven characters
    bool date = false;   // a date or time: as wide as its format
    bool grouped = false;
    bool percent = false;
    bool scientific = false;
    int decimals = 0;
    // Zeros before the decimal point, which show even for a number below one.
    int integerZeros = 0; // the integer digits always shown
    int literals = 0;     // characters the format adds (currency signs, quoted texts, brackets)

    // Reads only the first section of a format code.
    static NumberShape of(std::string_view code);
    // The number of characters value takes under this shape; 0 for NaN or infinity.
    int length(double value) const;
};

namespace {

// The width of a character in a cell: East Asian characters take two.
int characterWidth(char32_t c)
{
    // Hangul Jamo and syllables, CJK ideographs and punctuation, compatibility ideographs and
    // forms, and the fullwidth forms count as two columns.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
                   || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                   || (c >= 0xFFE0 && c <= 0xFFE6)
               ? 2
               : 1;
}

int textWidth(std::string_view utf8)
{
    int width = 0;
    // Decoded to UCS-4 so a character outside the basic plane counts once, not as two UTF-16
    // units.
    for (const char32_t c : QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4())
        width += characterWidth(c);
    return width;
}

// The codes of the formats every spreadsheet program knows by number alone.
std::string_view builtInFormat(int id)
{
    // Any id not listed, 0 included, is General.
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "yyyy-mm-dd";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "yyyy-mm-dd h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    default: return "General";
    }
}

} // namespace

Worksheet::NumberShape Worksheet::NumberShape::of(std::string_view code)
{
    NumberShape shape;
    // The first section decides the shape of every number; a minus sign is counted apart.
    const std::string_view section = [&] {
        bool quoted = false;
        for (size_t i = 0; i < code.size(); ++i) {
            if (code[i] == '"')
                quoted = !quoted;
            else if (code[i] == '\\')
                ++i;
            else if (code[i] == ';' && !quoted)
                return code.substr(0, i);
        }
        return code;
    }();
    // An empty section and the text format "@" are read as General.
    if (section.empty() || section == "@")
        return shape;
    std::string lower(section);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(uchar(c))); });
    // "general" anywhere in the section, in any case, gives the General shape.
    if (lower.find("general") != std::string::npos)
        return shape;
    shape.general = false;
    bool point = false, digits = false;
    // lower has the same length as section, so the same index serves both.
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        const char l = lower[i];
        // A quoted literal counts by its display width. An unclosed quote runs to the end of the
        // section.
        if (c == '"') {
            const size_t end = section.find('"', i + 1);
            const size_t stop = end == std::string_view::npos ? section.size() : end;
            shape.literals += textWidth(section.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '\\' || c == '_') {
            // An escaped character shows; a "_x" leaves the room of an x.
            if (i + 1 < section.size())
                ++i;
            // Both forms count as one character of width.
            ++shape.literals;
        } else if (c == '*') {
            // Skips the fill character that follows the '*'.
            ++i; // fills what is left: no width of its own
        } else if (c == '[') {
            // A bracket adds width only as a currency tag, such as [$¥-804] where the text between
            // '$' and '-' shows. [h], [m] and [s] mark elapsed time. Any other bracket, such as a
            // colour or a condition, adds no width.
            const size_t end = section.find(']', i);
            const size_t stop = end == std::string_view::npos ? section.size() : end;
            const std::string_view inside = section.substr(i + 1, stop - i - 1);
            if (!inside.empty() && inside.front() == '$') // [$¥-804]: the currency sign shows
                shape.literals += textWidth(inside.substr(1, inside.find('-') == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : inside.find('-') - 1));
            else if (!inside.empty() && (std::tolower(uchar(inside.front())) == 'h' || std::tolower(uchar(inside.front())) == 'm'
                                         || std::tolower(uchar(inside.front())) == 's'))
                shape.date = true; // an elapsed time
            i = stop;
        } else if (l == 'y' || l == 'd' || l == 'h' || l == 's' || (l == 'm' && !digits)) {
            shape.date = true;
        } else if (c == '0' || c == '#' || c == '?') {
            // After the point every placeholder is a decimal. Before it, '0' and '?' are integer
            // digits that always show, and '#' is not.
            digits = true;
            if (point)
                ++shape.decimals;
            else if (c != '#')
                ++shape.integerZeros;
        } else if (c == '.') {
            point = true;
        } else if (c == ',') {
            // A comma groups only when it stands before the point, after a placeholder and before
            // another one. In "#,##0" it groups, and in a trailing "0," it does not.
            shape.grouped = shape.grouped || (!point && digits && i + 1 < section.size()
                                              && (section[i + 1] == '0' || section[i + 1] == '#' || section[i + 1] == '?'));
        } else if (c == '%') {
            // The percent sign shows, and length scales the value by 100.
            shape.percent = true;
            ++shape.literals;
        } else if (l == 'e' && i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
            // The exponent part is counted as literal width and ends the scan: in "0.00E+00" the
            // 'E' is at index 4, so 8 - 4 = 4 characters.
            shape.scientific = true;
            shape.literals += int(section.size() - i); // "E+00"
            break;
        } else if (uchar(c) >= 0x80) {
            // A character of several bytes: counted once, by its width.
            size_t n = 1;
            // Counts the continuation bytes of the UTF-8 character that starts here.
            while (i + n < section.size() && (uchar(section[i + n]) & 0xC0) == 0x80)
                ++n;
            shape.literals += textWidth(section.substr(i, n));
            i += n - 1;
        } else if (c != ' ' || digits) {
            ++shape.literals;
        }
    }
    if (shape.date) {
        // A date or time shows as wide as its format: "yyyy-mm-dd" gives 10.
        shape.literals = textWidth(section); // the format's own length, as near as it needs
        shape.decimals = 0;
    }
    return shape;
}

int Worksheet::NumberShape::length(double value) const
{
    if (!std::isfinite(value))
        return 0;
    // A date's width does not depend on its value.
    if (date)
        return literals;
    if (general) {
        std::string text;
        appendNumber(text, value);
        // General shows the shortest text, at most 11 characters: 1234.5 gives 6.
        return std::min(int(text.size()), 11);
    }
    double x = std::fabs(value) * (percent ? 100 : 1);
    int integerDigits = 1;
    if (scientific) {
        integerDigits = std::max(1, integerZeros);
    } else {
        const double scale = std::pow(10.0, decimals);
        // Rounding to the shown decimals comes first, so 999.996 under two decimals becomes 1000
        // and needs four integer digits.
        x = std::round(x * scale) / scale;
        integerDigits = 0;
        // Counts the powers of ten up to x, so a value below 1 gives 0 and integerZeros supplies
        // the zero that shows. The cap of 400 lies beyond any finite double's digits.
        for (double p = 1; p <= x && integerDigits < 400; p *= 10)
            ++integerDigits;
        integerDigits = std::max(integerDigits, integerZeros);
    }
    // For "#,##0.00" and -1234.5: four integer digits, (4 - 1) / 3 = 1 comma, a point and two
    // decimals make 8; the sign below makes 9, the width of "-1,234.50".
    int n = integerDigits + (grouped && integerDigits > 3 ? (integerDigits - 1) / 3 : 0)
            + (decimals > 0 ? decimals + 1 : 0) + literals;
    if (value < 0)
        ++n; // the minus sign, or the brackets a second section puts round it
    return n;
}

Worksheet::Worksheet(QString name, std::string partName)
    : name_(std::move(name)), partName_(std::move(partName)), doc_(std::make_unique<Document>())
{
}

Worksheet::~Worksheet() = default;

bool Worksheet::load(const std::string& xml, const std::vector<QString>* sharedStrings, QString* error)
{
    // The table belongs to the book; the sheet only reads it.
    sharedStrings_ = sharedStrings;
    // parse_declaration keeps the XML declaration, so the saved sheet writes it again.
    const auto result = doc_->xml.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
    if (!result) {
        if (error)
            *error = QStringLiteral("工作表 %1 无法读取：%2").arg(name_, QString::fromUtf8(result.description()));
        return false;
    }
    pugi::xml_node worksheet = doc_->xml.child("worksheet");
    pugi::xml_node sheetData = worksheet.child("sheetData");
    if (!sheetData) {
        if (error)
            *error = QStringLiteral("工作表 %1 没有数据区").arg(name_);
        return false;
    }
    // Only col elements with a style are kept, to give new cells in those columns their style.
    for (pugi::xml_node col : worksheet.child("cols").children("col")) {
        if (pugi::xml_attribute style = col.attribute("style"))
            columnStyles_.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), style.as_int()});
    }
    int nextRow = 1;
    for (pugi::xml_node rowNode : sheetData.children("row")) {
        // A row without r follows the row before it: after r="3", the next such row is 4.
        const int r = rowNode.attribute("r") ? rowNode.attribute("r").as_int() : nextRow;
        nextRow = r + 1;
        Row row;
        for (pugi::xml_attribute a : rowNode.attributes()) {
            const std::string n = a.name();
            if (n == "r" || n == "spans")
                continue;
            row.attributes += ' ';
            row.attributes += n;
            row.attributes += "=\"";
            appendEscaped(row.attributes, a.value());
            row.attributes += '"';
        }
        // A row's s counts only when customFormat is true.
        if (rowNode.attribute("customFormat").as_bool() && rowNode.attribute("s"))
            row.style = rowNode.attribute("s").as_int();
        int nextColumn = 1;
        for (pugi::xml_node c : rowNode.children("c")) {
            Cell cell;
            int cr = r;
            int cc = nextColumn;
            // Only the column of the reference is used. Without a reference, or with one that does
            // not parse, the cell follows the cell before it.
            if (pugi::xml_attribute ref = c.attribute("r"))
                parseReference(ref.value(), &cr, &cc);
            nextColumn = cc + 1;
            cell.column = cc;
            if (pugi::xml_attribute s = c.attribute("s"))
                cell.style = s.as_int();
            const std::string type = c.attribute("t").value();
            const bool hasFormula = static_cast<bool>(c.child("f"));
            pugi::xml_node v = c.child("v");
            // Formulas, error cells and formula strings are kept whole, so the saved file carries
            // them as they were. Their r and s are left out because serialise writes them anew.
            if (hasFormula || type == "e" || type == "str") {
                cell.kind = Cell::Raw;
                std::string attrs;
                for (pugi::xml_attribute a : c.attributes()) {
                    const std::string n = a.name();
                    if (n == "r" || n == "s")
                        continue;
                    attrs += ' ' + n + "=\"";
                    appendEscaped(attrs, a.value());
                    attrs += '"';
                }
                StringWriter body;
                for (pugi::xml_node child : c.children())
                    child.print(body, "", pugi::format_raw);
                cell.textOffset = texts_.size();
                texts_ += attrs;
                texts_ += '\x01';
                texts_ += body.out;
                cell.textLength = quint32(texts_.size() - cell.textOffset);
            } else if (type == "s") {
                cell.kind = Cell::Shared;
                // The number holds the shared-string index.
                cell.number = v.text().as_int();
            } else if (type == "inlineStr") {
                cell.kind = Cell::Inline;
                const QByteArray utf8 = stringItemText(c.child("is")).toUtf8();
                cell.textOffset = texts_.size();
                cell.textLength = quint32(utf8.size());
                texts_.append(utf8.constData(), size_t(utf8.size()));
            } else if (type == "b") {
                cell.kind = Cell::Boolean;
                cell.number = v.text().as_int();
            } else if (v) {
                cell.kind = Cell::Number;
                cell.number = v.text().as_double();
            }
            row.cells.push_back(std::move(cell));
        }
        // The file's order of cells need not be by column; find and cellFor need it to be.
        std::sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
        // A row number seen a second time replaces the row read before it.
        rows_[r] = std::move(row);
    }
    // The rows are written anew on saving, in the place this mark keeps.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    // Every row element is now in rows_; serialise writes them back where this instruction stands.
    sheetData.append_child(pugi::node_pi).set_name("morvane-rows");
    return true;
}

const Worksheet::Cell* Worksheet::find(int row, int column) const
{
    // No row means no cell.
    const auto r = rows_.find(row);
    if (r == rows_.end())
        return nullptr;
    const auto& cells = r->second.cells;
    // Binary search by column within the row.
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell& c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

int Worksheet::defaultStyle(int row, int column) const
{
    const auto r = rows_.find(row);
    // A row's own style comes before a column style; -1 when neither has one.
    if (r != rows_.end() && r->second.style >= 0)
        return r->second.style;
    return columnStyle(column);
}

int Worksheet::columnStyle(int column) const
{
    // The first range that covers the column wins.
    for (const ColumnStyle& c : columnStyles_) {
        if (column >= c.first && column <= c.last)
            return c.style;
    }
    return -1;
}

Worksheet::Cell& Worksheet::cellFor(int row, int column)
{
    // Called only by writers, so asking for a cell marks the sheet for saving.
    changed_ = true;
    // A fill writes row after row: the row written last is the usual one, and a new row will
    // mostly hold as many cells as the one before it.
    size_t expected = 16;
    // rows_ is a std::map, whose elements stay in place as others are inserted, so the cached row
    // pointer holds until deleteShiftUp rebuilds the map.
    if (!lastRow_ || lastRowNumber_ != row) {
        if (lastRow_)
            expected = std::max(expected, lastRow_->cells.size());
        lastRow_ = &rows_[row];
        lastRowNumber_ = row;
    }
    Row& current = *lastRow_;
    auto& cells = current.cells;
    // Reserves only for a row that is still empty; a row that has cells keeps its capacity.
    if (cells.empty())
        cells.reserve(expected);
    // Rows are mostly written left to right, so the end is the usual place.
    if (cells.empty() || cells.back().column < column) {
        Cell cell;
        cell.column = column;
        // A new cell takes the row's style, else its column's, matching what the template shows
        // there.
        cell.style = current.style >= 0 ? current.style : columnStyle(column);
        cells.push_back(std::move(cell));
        return cells.back();
    }
    // Otherwise the cell is searched for: an existing one is returned with its style unchanged,
    // and a missing one is inserted in column order. The returned reference holds until the row
    // next grows.
    auto it = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == column)
        return *it;
    Cell cell;
    cell.column = column;
    cell.style = current.style >= 0 ? current.style : columnStyle(column);
    return *cells.insert(it, std::move(cell));
}

QVariant Worksheet::value(int row, int column) const
{
    const Cell* c = find(row, column);
    if (!c)
        return {};
    // Number gives a double, Boolean a bool, and Inline and Shared a QString; an Empty cell gives
    // an invalid QVariant.
    switch (c->kind) {
    case Cell::Empty: return {};
    case Cell::Number: return c->number;
    case Cell::Boolean: return c->number != 0;
    case Cell::Inline: return QString::fromUtf8(texts_.data() + c->textOffset, qsizetype(c->textLength));
    case Cell::Shared: {
        const auto index = static_cast<size_t>(c->number);
        // An index outside the table, or a sheet without one, reads as an empty string.
        if (sharedStrings_ && index < sharedStrings_->size())
            return (*sharedStrings_)[index];
        return QString();
    }
    case Cell::Raw: {
        // A kept cell reads as the value the file last stored for it.
        pugi::xml_document d;
        // The body after the 0x01 byte is wrapped in a <c> so its <v> can be parsed.
        const std::string text(texts_.data() + c->textOffset, c->textLength);
        const std::string body = "<c>" + text.substr(text.find('\x01') + 1) + "</c>";
        d.load_buffer(body.data(), body.size());
        const pugi::xml_node v = d.child("c").child("v");
        // A formula without a stored result reads as empty.
        if (!v)
            return {};
        // The type is searched for in the whole stored text. A string or error result reads as
        // text, and anything else as a number.
        if (text.find("t=\"str\"") != std::string::npos || text.find("t=\"e\"") != std::string::npos)
            return QString::fromUtf8(v.text().get());
        return v.text().as_double();
    }
    }
    return {};
}

QString Worksheet::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (!v.isValid())
        return {};
    // Numbers as their shortest text: 3.0 gives "3". Other values use QVariant's conversion, so a
    // bool gives "true" or "false".
    if (v.typeId() == QMetaType::Double) {
        std::string s;
        appendNumber(s, v.toDouble());
        return QString::fromLatin1(s);
    }
    return v.toString();
}

int Worksheet::styleOf(int row, int column) const
{
    // A cell that does not exist shows the row's or the column's style.
    if (const Cell* c = find(row, column))
        return c->style;
    return defaultStyle(row, column);
}

void Worksheet::setNumber(int row, int column, double value)
{
    Cell& c = cellFor(row, column);
    // An existing cell keeps its style; only the kind and the value change.
    c.kind = Cell::Number;
    c.number = value;
}

void Worksheet::setText(int row, int column, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    setTextUtf8(row, column, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Worksheet::setTextUtf8(int row, int column, std::string_view utf8)
{
    Cell& c = cellFor(row, column);
    c.kind = Cell::Inline;
    // The text is appended to the end of the store, and the cell points at that new range.
    c.textOffset = texts_.size();
    c.textLength = quint32(utf8.size());
    texts_.append(utf8);
}

void Worksheet::clear(int row, int column)
{
    // An existing cell turns Empty but keeps its style, so serialise still writes it as a styled
    // empty cell.
    if (!find(row, column))
        return; // nothing to clear; no cell is made for it
    Cell& c = cellFor(row, column);
    c.kind = Cell::Empty;
}

void Worksheet::setValue(int row, int column, const QVariant& value)
{
    // An invalid or null value clears the cell.
    if (!value.isValid() || value.isNull()) {
        clear(row, column);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        setNumber(row, column, value.toDouble());
        return;
    case QMetaType::Bool:
        // A bool is written as the number 1 or 0, not as a Boolean cell.
        setNumber(row, column, value.toBool() ? 1 : 0);
        return;
    default:
        // Every other type is written as its string form, so a QDate becomes text.
        setText(row, column, value.toString());
    }
}

int Worksheet::lastRow() const
{
    // The highest row holding a cell that is not Empty; 0 for a sheet with none. An empty inline
    // text counts as filled here.
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        for (const Cell& c : it->second.cells) {
            if (c.kind != Cell::Empty)
                return it->first;
        }
    }
    return 0;
}

int Worksheet::lastColumn() const
{
    // The highest column holding a cell that is not Empty, in any row; 0 when there is none.
    int last = 0;
    for (const auto& [r, row] : rows_) {
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it) {
            if (it->kind != Cell::Empty) {
                last = std::max(last, it->column);
                break;
            }
        }
    }
    return last;
}

CellRange Worksheet::currentRegion(int row, int column) const
{
    // Unlike lastRow, an empty inline text does not count as filled here, and neither do rows or
    // columns below 1.
    auto filled = [this](int r, int c) {
        if (r < 1 || c < 1)
            return false;
        const Cell* cell = find(r, c);
        return cell && cell->kind != Cell::Empty && !(cell->kind == Cell::Inline && cell->textLength == 0);
    };
    auto anyIn = [&](int top, int left, int bottom, int right) {
        // top is clipped to 1; a left of 0 may reach the loop, and filled rejects it.
        for (int r = std::max(top, 1); r <= bottom; ++r) {
            const auto it = rows_.find(r);
            if (it == rows_.end())
                continue;
            for (const Cell& c : it->second.cells) {
                if (c.column >= left && c.column <= right && filled(r, c.column))
                    return true;
            }
        }
        return false;
    };
    // The range grows one row or column at a time while the band just outside any side, corners
    // included, holds a filled cell. With A1:B2 and C3 filled and A1 as the start, bottom and
    // right grow to 2, then the corner C3 takes both to 3, giving A1:C3.
    CellRange range{row, column, row, column};
    bool grew = true;
    while (grew) {
        grew = false;
        if (range.top > 1 && anyIn(range.top - 1, range.left - 1, range.top - 1, range.right + 1)) {
            --range.top;
            grew = true;
        }
        if (anyIn(range.bottom + 1, range.left - 1, range.bottom + 1, range.right + 1)) {
            ++range.bottom;
            grew = true;
        }
        if (range.left > 1 && anyIn(range.top - 1, range.left - 1, range.bottom + 1, range.left - 1)) {
            --range.left;
            grew = true;
        }
        if (anyIn(range.top - 1, range.right + 1, range.bottom + 1, range.right + 1)) {
            ++range.right;
            grew = true;
        }
    }
    // A lone unfilled start cell gives the empty range.
    if (range.top == range.bottom && range.left == range.right && !filled(row, column))
        return {};
    return range;
}

// Removes the cells inside the block and moves the cells below it, in the block's columns, up by
// its height: with B3:C4, B6 moves to B4 and D3 stays. Row attributes and styles stay with their
// row numbers.
void Worksheet::deleteShiftUp(const CellRange& block)
{
    if (block.isEmpty())
        return;
    changed_ = true;
    // lastRow_ points into rows_, which is cleared below.
    lastRow_ = nullptr; // the rows are made anew below
    const int height = block.rowCount();
    std::map<int, Row> out;
    std::map<int, std::vector<Cell>> moved;
    for (auto& [r, row] : rows_) {
        Row kept;
        kept.attributes = std::move(row.attributes);
        kept.style = row.style;
        for (Cell& c : row.cells) {
            const bool inColumns = c.column >= block.left && c.column <= block.right;
            // Cells outside the block's columns, and cells above the block, stay where they are;
            // cells inside the block are dropped.
            if (!inColumns || r < block.top)
                kept.cells.push_back(std::move(c));
            else if (r > block.bottom)
                moved[r - height].push_back(std::move(c));
        }
        out[r] = std::move(kept);
    }
    // The moved cells join the cells kept in their new row, then the row is sorted by column
    // again.
    for (auto& [r, cells] : moved) {
        auto& target = out[r].cells;
        for (Cell& c : cells)
            target.push_back(std::move(c));
        std::sort(target.begin(), target.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    }
    rows_.clear();
    for (auto& [r, row] : out) {
        // A row left with no cells and no attributes is dropped.
        if (!row.cells.empty() || !row.attributes.empty())
            rows_[r] = std::move(row);
    }
}

// Copies the block so that its top left lands at (row, column): A1:B2 copied to (5, 3) puts A1 at
// C5 and B2 at D6.
void Worksheet::copyBlock(const CellRange& block, int row, int column)
{
    if (block.isEmpty())
        return;
    // Read the source whole first: writing may move the cells of a row in memory.
    struct Source {
        int row;
        std::string attributes;
        int style;
        std::vector<Cell> cells;
    };
    std::vector<Source> source;
    // cellFor may grow a row's vector and move its cells, and source and target may overlap, so
    // every source cell is copied out before any write.
    for (int r = block.top; r <= block.bottom; ++r) {
        Source s{r, {}, -1, {}};
        if (const auto it = rows_.find(r); it != rows_.end()) {
            s.attributes = it->second.attributes;
            s.style = it->second.style;
            for (const Cell& c : it->second.cells)
                if (c.column >= block.left && c.column <= block.right)
                    s.cells.push_back(c);
        }
        source.push_back(std::move(s));
    }
    // down and across are the shifts from the source cells to the target cells.
    const int down = row - block.top;
    const int across = column - block.left;
    for (const Source& s : source) {
        const int target = s.row + down;
        for (int c = block.left; c <= block.right; ++c) {
            const auto it = std::find_if(s.cells.begin(), s.cells.end(), [c](const Cell& x) { return x.column == c; });
            if (it != s.cells.end()) {
                // The copy keeps its kind, style and text range; both cells point at the same text
                // in the store.
                Cell copied = *it;
                copied.column = c + across;
                cellFor(target, c + across) = copied;
            } else if (find(target, c + across)) {
                // A gap in the source clears an existing target cell and gives it the source row's
                // style, else the style of the source column.
                Cell& landed = cellFor(target, c + across);
                landed.kind = Cell::Empty;
                landed.style = s.style >= 0 ? s.style : columnStyle(c);
            }
        }
        // The target row takes the source row's attributes and style only if it has neither of its
        // own.
        Row& r = rows_[target];
        if (r.attributes.empty() && r.style < 0) {
            r.attributes = s.attributes;
            r.style = s.style;
        }
    }
    changed_ = true;
}

namespace {

// Spreadsheet programs take a column of no width of its own as this many characters wide.
constexpr double DefaultColumnWidth = 8.43;

double defaultWidthOf(const pugi::xml_node& worksheet)
{
    // defaultColWidth wins. A baseColWidth of b gives b + 0.43, so 10 gives 10.43; with neither,
    // 8.43.
    const pugi::xml_node format = worksheet.child("sheetFormatPr");
    if (pugi::xml_attribute w = format.attribute("defaultColWidth"))
        return w.as_double();
    if (pugi::xml_attribute base = format.attribute("baseColWidth"))
        return base.as_double() + DefaultColumnWidth - 8;
    return DefaultColumnWidth;
}

} // namespace

double Worksheet::columnWidth(int column) const
{
    const pugi::xml_node worksheet = doc_->xml.child("worksheet");
    // The first col element that covers the column and has a width decides. The document is read
    // each time, so a width written by fitColumnsToNumbers is seen.
    for (pugi::xml_node col : worksheet.child("cols").children("col")) {
        if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int() && col.attribute("width"))
            return col.attribute("width").as_double();
    }
    return defaultWidthOf(worksheet);
}

void Worksheet::fitColumnsToNumbers()
{
    // The widest number of each column as its cell's format shows it.
    std::map<int, int> widest;
    // The shape used when a cell's style has no shape in the book's table.
    const NumberShape general;
    for (const auto& [r, row] : rows_) {
        for (const Cell& c : row.cells) {
            if (c.kind != Cell::Number)
                continue;
            // A cell's style index selects the shape read from the book's cellXfs, in the same
            // order.
            const NumberShape& shape = numberShapes_ && c.style >= 0 && size_t(c.style) < numberShapes_->size()
                                           ? (*numberShapes_)[size_t(c.style)]
                                           : general;
            int& w = widest[c.column];
            w = std::max(w, shape.length(c.number));
        }
    }
    pugi::xml_node worksheet = doc_->xml.child("worksheet");
    // A run of col elements being rebuilt: width -1 keeps the width the element already has.
    struct Column {
        int min, max;
        pugi::xml_node node; // the template's element, copied for each part of its range
        double width;
    };
    std::vector<Column> columns;
    for (pugi::xml_node col : worksheet.child("cols").children("col"))
        columns.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), col, -1});
    bool widened = false;
    for (const auto& [column, characters] : widest) {
        // Two characters more than the text: the cell's margins and a bold total row.
        const double needed = characters + 2;
        if (columnWidth(column) >= needed)
            continue;
        auto it = std::find_if(columns.begin(), columns.end(),
                               [c = column](const Column& x) { return c >= x.min && c <= x.max; });
        if (it == columns.end()) {
            // A column no col element covers gets a bare element of its own.
            columns.push_back({column, column, {}, needed});
        } else {
            // A hidden column is left as it is.
            if (it->node.attribute("hidden").as_bool())
                continue;
            // A range of columns is split round the one that grows.
            const Column whole = *it;
            it->min = it->max = column;
            it->width = needed;
            if (whole.min < column)
                columns.push_back({whole.min, column - 1, whole.node, whole.width});
            if (column < whole.max)
                columns.push_back({column + 1, whole.max, whole.node, whole.width});
        }
        widened = true;
    }
    // If nothing grew, the document stays untouched.
    if (!widened)
        return;
    // The col elements are written in ascending order of min.
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.min < b.min; });
    pugi::xml_document rebuilt;
    pugi::xml_node cols = rebuilt.append_child("cols");
    for (const Column& c : columns) {
        // A copy of the template's element keeps its other attributes, such as style.
        pugi::xml_node col = c.node ? cols.append_copy(c.node) : cols.append_child("col");
        for (const char* name : {"min", "max"})
            if (!col.attribute(name))
                col.append_attribute(name);
        col.attribute("min").set_value(c.min);
        col.attribute("max").set_value(c.max);
        // A width that is set is marked custom, so the program that opens the file keeps it.
        if (c.width >= 0) {
            (col.attribute("width") ? col.attribute("width") : col.append_attribute("width")).set_value(c.width);
            (col.attribute("customWidth") ? col.attribute("customWidth") : col.append_attribute("customWidth")).set_value(1);
        }
    }
    // The columns stand before the rows, as the format orders a sheet's parts.
    if (pugi::xml_node old = worksheet.child("cols"))
        worksheet.remove_child(old);
    // sheetData exists because load refused any sheet without it.
    worksheet.insert_copy_before(cols, worksheet.child("sheetData"));
}

std::string Worksheet::serialise() const
{
    // The extent the sheet now covers, for the dimension element.
    int top = 0, left = 0, bottom = 0, right = 0;
    // top and bottom come from the first and last rows that hold cells; left and right from the
    // least first column and the greatest last column. Cells in B2 and D5 give "B2:D5", a single
    // cell gives "B2", and no cells give "A1".
    for (const auto& [r, row] : rows_) {
        if (row.cells.empty())
            continue;
        if (top == 0)
            top = r;
        bottom = r;
        // The cells of each row are sorted, so the front and back cells hold its least and
        // greatest columns.
        left = left == 0 ? row.cells.front().column : std::min(left, row.cells.front().column);
        right = std::max(right, row.cells.back().column);
    }
    pugi::xml_node dimension = doc_->xml.child("worksheet").child("dimension");
    if (dimension) {
        std::string ref = "A1";
        if (top > 0) {
            ref.clear();
            appendColumnLetters(ref, left);
            appendInt(ref, top);
            if (bottom != top || right != left) {
                ref += ':';
                appendColumnLetters(ref, right);
                appendInt(ref, bottom);
            }
        }
        dimension.attribute("ref").set_value(ref.c_str());
    }

    StringWriter frame;
    // Saved raw, with no indentation, so the marker appears in the text exactly as RowsMarker
    // spells it.
    doc_->xml.save(frame, "", pugi::format_raw, pugi::encoding_utf8);
    const size_t at = frame.out.find(RowsMarker);
    // Without the marker the document is returned with no rows spliced in.
    if (at == std::string::npos)
        return frame.out;

    // One buffer, sized up front: the sheet of a large report is tens of megabytes.
    size_t cellCount = 0;
    for (const auto& [r, row] : rows_)
        cellCount += row.cells.size();
    std::string rows;
    // An estimate of 48 bytes per cell and 32 per row, so the buffer seldom grows while the rows
    // are written.
    rows.reserve(frame.out.size() + texts_.size() + cellCount * 48 + rows_.size() * 32);
    rows.append(frame.out, 0, at);
    for (const auto& [r, row] : rows_) {
        rows += "<row r=\"";
        appendInt(rows, r);
        rows += '"';
        rows += row.attributes;
        rows += '>';
        for (const Cell& c : row.cells) {
            // An empty cell with no style is left out; an empty styled one is written as <c r s/>.
            if (c.kind == Cell::Empty && c.style < 0)
                continue;
            rows += "<c r=\"";
            appendColumnLetters(rows, c.column);
            appendInt(rows, r);
            rows += '"';
            if (c.style >= 0) {
                rows += " s=\"";
                appendInt(rows, c.style);
                rows += '"';
            }
            switch (c.kind) {
            case Cell::Empty:
                rows += "/>";
                break;
            case Cell::Number:
                rows += "><v>";
                // Numbers as their shortest text that reads back to the same double.
                appendNumber(rows, c.number);
                rows += "</v></c>";
                break;
            case Cell::Shared:
                rows += " t=\"s\"><v>";
                // The shared index and the truth value are stored as doubles and written as
                // integers.
                appendInt(rows, static_cast<long long>(c.number));
                rows += "</v></c>";
                break;
            case Cell::Boolean:
                rows += " t=\"b\"><v>";
                appendInt(rows, static_cast<long long>(c.number));
                rows += "</v></c>";
                break;
            case Cell::Inline: {
                const std::string_view text(texts_.data() + c.textOffset, c.textLength);
                // Every inline text is written as an inline string and escaped, with preserve when
                // it begins or ends with a blank.
                rows += needsPreserve(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                            : " t=\"inlineStr\"><is><t>";
                appendEscaped(rows, text);
                rows += "</t></is></c>";
                break;
            }
            case Cell::Raw: {
                const std::string_view text(texts_.data() + c.textOffset, c.textLength);
                const size_t split = text.find('\x01');
                // A kept cell: its stored attributes, each with its leading space, follow the
                // fresh r and s, then its body as read.
                rows += text.substr(0, split);
                rows += '>';
                rows += text.substr(split + 1);
                rows += "</c>";
                break;
            }
            }
        }
        rows += "</row>";
    }
    // sizeof counts the terminating NUL, so one is taken off to skip exactly the marker.
    rows.append(frame.out, at + sizeof RowsMarker - 1, std::string::npos);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Workbook

struct Workbook::Archive {
    // Owns the source archive. zip_discard closes it without writing anything back.
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

Workbook::~Workbook() = default;

bool Workbook::readPart(const std::string& name, std::string* data, QString* error) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The part is looked up by its name in the archive.
    if (zip_stat(archive_->zip, name.c_str(), 0, &st) != 0) {
        if (error)
            *error = QStringLiteral("工作簿缺少 %1").arg(QString::fromStdString(name));
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_->zip, st.index, 0);
    if (!file) {
        if (error)
            *error = zipMessage(archive_->zip, path_);
        return false;
    }
    // The whole part is read in one call; a read shorter than the stored size counts as a failure.
    data->resize(st.size);
    const zip_int64_t n = zip_fread(file, data->data(), st.size);
    zip_fclose(file);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        if (error)
            *error = QStringLiteral("工作簿的 %1 无法读取").arg(QString::fromStdString(name));
        return false;
    }
    return true;
}

std::unique_ptr<Workbook> Workbook::open(const QString& path, QString* error)
{
    // The path is kept for later messages; the source archive stays open for the book's lifetime,
    // since sheet() and saveAs read from it.
    std::unique_ptr<Workbook> book(new Workbook);
    book->path_ = path;
    book->archive_ = std::make_unique<Archive>();
    int code = 0;
    book->archive_->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!book->archive_->zip) {
        if (error) {
            // A path that does not exist gets its own message; any other failure is described from
            // the library's code.
            if (!QFileInfo::exists(path)) {
                *error = QStringLiteral("找不到 %1").arg(QDir::toNativeSeparators(path));
            } else {
                *error = openFailure(code, path);
            }
        }
        return nullptr;
    }

    std::string workbookXml, relsXml;
    // The workbook part and its relationships are required at these fixed paths; readPart fills in
    // the error.
    if (!book->readPart("xl/workbook.xml", &workbookXml, error)
        || !book->readPart("xl/_rels/workbook.xml.rels", &relsXml, error))
        return nullptr;
    pugi::xml_document wb, rels;
    if (!wb.load_buffer(workbookXml.data(), workbookXml.size()) || !rels.load_buffer(relsXml.data(), relsXml.size())) {
        if (error)
            *error = QStringLiteral("%1 的工作簿目录无法读取").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    std::map<std::string, std::string> targets;
    std::string sharedStringsPart, stylesPart;
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
        // Targets are resolved against "xl/". The shared strings and styles parts are found by the
        // end of their relationship type.
        const std::string target = joinPath("xl/", rel.attribute("Target").value());
        targets[rel.attribute("Id").value()] = target;
        const std::string type = rel.attribute("Type").value();
        if (type.size() >= 13 && type.compare(type.size() - 13, 13, "sharedStrings") == 0)
            sharedStringsPart = target;
        if (type.size() >= 7 && type.compare(type.size() - 7, 7, "/styles") == 0)
            stylesPart = target;
    }
    for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet")) {
        // Sheets keep the workbook's order; a sheet whose r:id has no relationship is left out.
        const auto t = targets.find(s.attribute("r:id").value());
        if (t != targets.end())
            book->sheetParts_.emplace_back(QString::fromUtf8(s.attribute("name").value()), t->second);
    }
    if (!sharedStringsPart.empty()) {
        std::string sst;
        pugi::xml_document doc;
        // The shared strings are optional and read without an error: if they cannot be read, the
        // table stays empty and shared cells read as empty strings.
        if (book->readPart(sharedStringsPart, &sst, nullptr) && doc.load_buffer(sst.data(), sst.size())) {
            for (pugi::xml_node si : doc.child("sst").children("si"))
                book->sharedStrings_.push_back(stringItemText(si));
        }
    }
    // The number format of every cell style, for the widths the numbers need.
    std::string stylesXml;
    pugi::xml_document styles;
    if (!stylesPart.empty() && book->readPart(stylesPart, &stylesXml, nullptr)
        && styles.load_buffer(stylesXml.data(), stylesXml.size())) {
        const pugi::xml_node sheet = styles.child("styleSheet");
        std::map<int, std::string> codes;
        for (pugi::xml_node f : sheet.child("numFmts").children("numFmt"))
            codes[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
        // One shape for each cellXfs entry, in order, so a cell's s index finds its shape. A code
        // from numFmts wins over a built-in one with the same id.
        for (pugi::xml_node xf : sheet.child("cellXfs").children("xf")) {
            const int id = xf.attribute("numFmtId").as_int();
            const auto code = codes.find(id);
            book->numberShapes_.push_back(
                Worksheet::NumberShape::of(code != codes.end() ? std::string_view(code->second) : builtInFormat(id)));
        }
    }
    return book;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    // The names in the workbook's order of sheets.
    for (const auto& [name, part] : sheetParts_)
        names << name;
    return names;
}

Worksheet* Workbook::sheet(const QString& name, QString* error)
{
    // A sheet is loaded once and cached by name; later calls get the same object.
    if (const auto it = sheets_.find(name); it != sheets_.end())
        return it->second.get();
    for (const auto& [sheetName, part] : sheetParts_) {
        if (sheetName != name)
            continue;
        std::string xml;
        if (!readPart(part, &xml, error))
            return nullptr;
        std::unique_ptr<Worksheet> sheet(new Worksheet(sheetName, part));
        // The sheet points at the book's tables, which must outlive it.
        sheet->numberShapes_ = &numberShapes_;
        // A sheet that fails to load is not cached, so the next call tries again.
        if (!sheet->load(xml, &sharedStrings_, error))
            return nullptr;
        Worksheet* raw = sheet.get();
        sheets_[name] = std::move(sheet);
        return raw;
    }
    if (error)
        *error = QStringLiteral("工作簿中没有工作表 %1").arg(name);
    return nullptr;
}

bool Workbook::saveAs(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    std::map<std::string, std::string> rewritten;
    for (const auto& [name, sheet] : sheets_) {
        // Only sheets written to since loading are rebuilt; every other part is copied as stored.
        if (!sheet->changed_)
            continue;
        sheet->fitColumnsToNumbers();
        // These strings must last until zip_close, because the buffer sources read them then
        // without copying.
        rewritten[sheet->partName_] = sheet->serialise();
    }

    const QFileInfo target(path);
    // The temporary file sits in the target's folder, named after the target with a hidden dot,
    // part of a UUID and ".part", so the final rename stays within one file system.
    const QString temp = QDir(target.absolutePath())
                             .filePath(QStringLiteral(".%1.%2.part")
                                           .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    int code = 0;
    zip_t* out = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The message names the target path, not the temporary one.
    if (!out)
        return fail(openFailure(code, path));
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Names are taken as raw bytes and added back with the UTF-8 flag.
        const char* name = zip_get_name(archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) {
            zip_discard(out);
            return fail(zipMessage(archive_->zip, path_));
        }
        zip_source_t* source = nullptr;
        const auto changed = rewritten.find(name);
        if (changed != rewritten.end()) {
            source = zip_source_buffer(out, changed->second.data(), changed->second.size(), 0);
        } else {
            // Copied as the template stores it, compressed bytes and all.
            source = zip_source_zip(out, archive_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED, 0, -1);
        }
        if (!source) {
            const QString why = zipMessage(out, path);
            zip_discard(out);
            return fail(why);
        }
        const zip_int64_t index = zip_file_add(out, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const QString why = zipMessage(out, path);
            // A source that was not added still belongs to the caller and is freed here.
            zip_source_free(source);
            zip_discard(out);
            return fail(why);
        }
        if (changed != rewritten.end())
            // The fastest level: a filled sheet is large and mostly repeated markup.
            zip_set_file_compression(out, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The archive is written only at zip_close; on failure the handle is discarded and the partial
    // file removed.
    if (zip_close(out) != 0) {
        const QString why = zipMessage(out, path);
        zip_discard(out);
        QFile::remove(temp);
        return fail(why);
    }
    // The finished file replaces the target in one rename. On failure the cause comes from errno,
    // with Other shown as DiskError, and the temporary file is removed.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const FailureCause cause = causeOfSystemError(errno);
        QFile::remove(temp);
        return fail(QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path),
                                                failureText(cause == FailureCause::Other ? FailureCause::DiskError : cause)));
    }
    // The source archive stays open, so the book may be saved again.
    return true;
}

} // namespace morvane
