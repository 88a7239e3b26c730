// Writes the program's report workbooks from the table resources/templates/reports.tsv: for each
// line one workbook <key>.xlsx with the sheet the export fills. Run by the build; the workbooks
// are embedded in the program and installed into the data folder on start.
//
// Layout of a sheet, R being the field-name row (2 + the line's "above"):
//   row 1        the title in B1
//   row 2        the company and date cell C2, holding a stand-in text until an export fills it
//   row R-3      (sheets with caption cells) the group captions; over a "p" column the caption
//                cell an export replaces
//   row R-2      the hidden "DW" placeholders under those caption cells; on other sheets with
//                column groups, the group captions
//   row R-1      the column captions
//   row R        the hidden field names the export reads, from column B
// Rows 1 to R are never empty, so they form one block with B1, and nothing stands below R.
//
// A line whose seventh field is "ledger" is a paged ledger instead: rows 1 to 5 of columns A on
// are the header block every page repeats (title, blank, the material's information line, group
// captions, column captions), no field names, and a page break every 20 rows.
// Usage: make_templates <reports.tsv> <output folder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Column {
    std::string field;
    std::string caption;
    char kind = 't';
    std::string group;
};

struct Template {
    std::string key;
    std::string title;
    std::string sheet;
    int above = 2;
    std::vector<Column> columns;
    std::string titleFont; // row 1 in this font, bold; empty keeps the default
    bool ledger = false;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

bool readTable(const char* path, std::vector<Template>* out)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const auto fields = split(line, '\t');
        if (fields.size() < 5 || fields.size() > 7) {
            std::cerr << path << ":" << number << ": expected 5 to 7 fields\n";
            return false;
        }
        Template t{fields[0], fields[1], fields[2], std::stoi(fields[3]), {}, fields.size() > 5 ? fields[5] : std::string(),
                   fields.size() > 6 && fields[6] == "ledger"};
        for (const std::string& spec : split(fields[4], ';')) {
            const auto parts = split(spec, '|');
            if (parts.size() < 3 || parts[2].size() != 1) {
                std::cerr << path << ":" << number << ": bad column " << spec << "\n";
                return false;
            }
            t.columns.push_back({parts[0], parts[1], parts[2][0], parts.size() > 3 ? parts[3] : std::string()});
        }
        if (t.above < 2 || t.above > 5) {
            std::cerr << path << ":" << number << ": the company line must stand 2 to 5 rows above\n";
            return false;
        }
        out->push_back(std::move(t));
    }
    return true;
}

bool writeLedger(const Template& t, const std::string& folder)
{
    constexpr int PageRows = 20;
    const std::string path = folder + "/" + t.key + ".xlsx";
    lxw_workbook_options options = {};
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, t.sheet.c_str());
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 16);
    lxw_format* information = workbook_add_format(wb);
    format_set_bold(information);
    lxw_format* caption = workbook_add_format(wb);
    format_set_bold(caption);
    format_set_align(caption, LXW_ALIGN_CENTER);
    format_set_border(caption, LXW_BORDER_THIN);
    format_set_bg_color(caption, 0xDDEBF7);
    lxw_format* text = workbook_add_format(wb);
    format_set_border(text, LXW_BORDER_THIN);
    format_set_num_format(text, "@");
    lxw_format* number = workbook_add_format(wb);
    format_set_border(number, LXW_BORDER_THIN);
    format_set_num_format(number, "#,##0.00");

    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        const bool numeric = c.kind == 'n';
        const double width = numeric ? 11 : (i == 2 ? 24 : 11);
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), width, numeric ? number : text);
    }
    worksheet_write_string(ws, 0, 0, t.title.c_str(), title);
    worksheet_write_string(ws, 2, 0, "材料名称：", information);
    worksheet_write_string(ws, 2, 2, "材料规格：", information);
    worksheet_write_string(ws, 2, 4, "单位：", information);
    std::string lastGroup;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        const lxw_col_t col = lxw_col_t(i);
        if (c.group.empty()) {
            worksheet_write_string(ws, 3, col, c.caption.c_str(), caption);
            worksheet_write_blank(ws, 4, col, caption);
        } else {
            if (c.group != lastGroup)
                worksheet_write_string(ws, 3, col, c.group.c_str(), caption);
            else
                worksheet_write_blank(ws, 3, col, caption);
            worksheet_write_string(ws, 4, col, c.caption.c_str(), caption);
        }
        lastGroup = c.group;
    }
    // Every page is 20 rows, as the ledger lays its pages out.
    std::vector<lxw_row_t> breaks;
    for (lxw_row_t r = PageRows; r < 1000 * PageRows; r += PageRows)
        breaks.push_back(r);
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(ws, breaks.data());
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    const lxw_error error = workbook_close(wb);
    if (error != LXW_NO_ERROR) {
        std::cerr << t.key << ": " << lxw_strerror(error) << "\n";
        return false;
    }
    return true;
}

bool write(const Template& t, const std::string& folder)
{
    if (t.ledger)
        return writeLedger(t, folder);
    const std::string path = folder + "/" + t.key + ".xlsx";
    lxw_workbook_options options = {};
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, t.sheet.c_str());

    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 16);
    if (!t.titleFont.empty()) {
        format_set_font_name(title, t.titleFont.c_str());
        lxw_format* titleRow = workbook_add_format(wb);
        format_set_bold(titleRow);
        format_set_font_name(titleRow, t.titleFont.c_str());
        worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, titleRow);
    }
    lxw_format* caption = workbook_add_format(wb);
    format_set_bold(caption);
    format_set_align(caption, LXW_ALIGN_CENTER);
    format_set_border(caption, LXW_BORDER_THIN);
    format_set_bg_color(caption, 0xDDEBF7);
    lxw_format* text = workbook_add_format(wb);
    format_set_border(text, LXW_BORDER_THIN);
    format_set_num_format(text, "@");
    lxw_format* number = workbook_add_format(wb);
    format_set_border(number, LXW_BORDER_THIN);
    format_set_num_format(number, "#,##0.00");
    lxw_format* note = workbook_add_format(wb);
    format_set_italic(note);

    const int r = 2 + t.above;      // the field-name row, counted from 1
    const int first = 1;             // column B, counted from 0
    bool placeholders = false;
    bool groups = false;
    for (const Column& c : t.columns) {
        placeholders = placeholders || c.kind == 'p';
        groups = groups || !c.group.empty();
    }
    const int groupRow = placeholders ? r - 3 : (groups ? r - 2 : r);
    if ((placeholders || groups) && groupRow < 3) {
        std::cerr << t.key << ": no room for the caption rows\n";
        return false;
    }

    // Columns carry the formats the filled cells take.
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        const bool numeric = c.kind == 'n' || c.kind == 'p';
        const double width = numeric ? 12 : (c.kind == 'd' ? 11 : (i == 0 ? 20 : 12));
        worksheet_set_column(ws, first + i, first + i, width, numeric ? number : text);
    }
    worksheet_set_column(ws, 0, 0, 2, nullptr);

    worksheet_write_string(ws, 0, first, t.title.c_str(), title);
    worksheet_write_string(ws, 1, 2, "公司名称", nullptr);
    for (int row = 3; row < std::min(groupRow, r - 1); ++row)
        worksheet_write_string(ws, row - 1, first, "金额单位：元", note);

    int placeholder = 0;
    std::string lastGroup;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        const lxw_col_t col = static_cast<lxw_col_t>(first + i);
        if (!c.group.empty() && (c.kind == 'p' || c.group != lastGroup))
            worksheet_write_string(ws, groupRow - 1, col, c.group.c_str(), caption);
        else if (groupRow < r)
            worksheet_write_blank(ws, groupRow - 1, col, caption);
        lastGroup = c.group;
        if (c.kind == 'p') {
            const std::string dw = "DW" + std::to_string(++placeholder);
            worksheet_write_string(ws, r - 3, col, dw.c_str(), nullptr);
        }
        worksheet_write_string(ws, r - 2, col, c.caption.c_str(), caption);
        worksheet_write_string(ws, r - 1, col, c.field.c_str(), nullptr);
    }
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    worksheet_set_row_opt(ws, r - 1, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    if (placeholders)
        worksheet_set_row_opt(ws, r - 3, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    if (t.columns.size() > 8)
        worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9); // A4

    const lxw_error error = workbook_close(wb);
    if (error != LXW_NO_ERROR) {
        std::cerr << t.key << ": " << lxw_strerror(error) << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_templates <reports.tsv> <output folder>\n";
        return 2;
    }
    std::vector<Template> templates;
    if (!readTable(argv[1], &templates))
        return 1;
    for (const Template& t : templates) {
        if (!write(t, argv[2]))
            return 1;
    }
    return 0;
}
