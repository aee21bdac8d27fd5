/* Writes the staff import template as .xlsx; the delivered .xls is converted from it:
 *   cc data/make_import_template.c -o /tmp/make_import_template $(pkg-config --cflags --libs xlsxwriter)
 *   /tmp/make_import_template /tmp/人事资料导入模板.xlsx
 *   soffice --headless --convert-to xls --outdir data /tmp/人事资料导入模板.xlsx
 * Headers in red must be filled in on every row; the two example rows show the formats. */
#include <stdio.h>
#include <stdlib.h>
#include <xlsxwriter.h>

/* Fills one worksheet from a table of column definitions: row 0 takes the headers, rows 1 and 2
   the examples, and an entry's position in the table is its column on the sheet. The kind of an
   entry decides whether its examples are written as text, dates or numbers, so cell types are not
   left to a spreadsheet to infer. The exit code is 2 for a wrong argument count, 1 when closing
   the workbook fails and 0 otherwise. */
enum Cell { TEXT, DATE, NUMBER };

/* `required` only selects the red header, and `width` is in character units. Examples are strings
   whatever the kind, with "" for an empty cell; their number is repeated as the bound of the row
   loop in main. */
struct Column {
    const char* header;
    int required;
    enum Cell kind;
    int width;
    const char* example[2];
};

/* The order here is the order on the sheet. Identity and account numbers are TEXT because a number
   cell keeps about 15 significant digits, too few for the 18 of 320102198503070019, and "00001"
   would lose its zeros. Some columns with date-like examples are TEXT too and are written exactly
   as spelled here. */
static const struct Column kColumns[] = {
    { "编号", 1, TEXT, 10, { "00001", "00002" } },
    { "姓名", 1, TEXT, 10, { "张明", "李晓红" } },
    { "曾用名", 0, TEXT, 10, { "", "李红" } },
    { "性别", 0, TEXT, 6, { "男", "女" } },
    { "出生日期", 0, DATE, 12, { "1985-03-07", "1990-11-21" } },
    { "籍贯", 0, TEXT, 12, { "江苏南京", "浙江杭州" } },
    { "民族", 0, TEXT, 8, { "汉族", "回族" } },
    { "政治面貌", 0, TEXT, 10, { "中共党员", "共青团员" } },
    { "入党团时间", 0, TEXT, 12, { "2008-07-01", "2006-05-04" } },
    { "婚姻状况", 0, TEXT, 10, { "已婚", "未婚" } },
    { "文化程度", 0, TEXT, 10, { "本科", "硕士研究生" } },
    { "毕业学校", 0, TEXT, 16, { "南京大学", "浙江大学" } },
    { "所学专业", 0, TEXT, 14, { "计算机科学与技术", "会计学" } },
    { "毕业时间", 0, TEXT, 12, { "2007-07-01", "2015-06-30" } },
    { "户口所在地", 0, TEXT, 16, { "江苏省南京市", "浙江省杭州市" } },
    { "身份证号码", 0, TEXT, 20, { "320102198503070019", "330106199011210021" } },
    { "参加工作时间", 0, DATE, 14, { "2007-08-01", "2015-07-15" } },
    { "工龄", 1, NUMBER, 6, { "18", "10" } },
    { "联系电话", 0, TEXT, 14, { "025-84561234", "0571-87654321" } },
    { "手机号码", 0, TEXT, 14, { "13812345678", "13987654321" } },
    { "电子邮件", 0, TEXT, 22, { "zhangming@example.com", "lixiaohong@example.com" } },
    { "兴趣爱好", 0, TEXT, 12, { "篮球", "阅读" } },
    { "家庭住址", 0, TEXT, 24, { "南京市玄武区北京东路1号", "杭州市西湖区文三路2号" } },
    { "档案号", 0, TEXT, 10, { "DA0001", "DA0002" } },
    { "登记日期", 1, DATE, 12, { "2024-01-02", "2024-01-02" } },
    { "登记人", 0, TEXT, 10, { "管理员", "管理员" } },
    { "部门", 0, TEXT, 20, { "总公司/技术部", "总公司/财务部" } },
    { "职称", 0, TEXT, 10, { "工程师", "会计师" } },
    { "职称聘任时间", 0, TEXT, 14, { "2012-10-01", "2020-10-01" } },
    { "职务", 0, TEXT, 10, { "主任", "科员" } },
    { "职务任职时间", 0, TEXT, 14, { "2018-03-01", "2019-01-01" } },
    { "工种", 0, TEXT, 10, { "技术", "管理" } },
    { "入本单位时间", 0, DATE, 14, { "2010-03-01", "2018-09-01" } },
    { "本单位工龄", 1, NUMBER, 10, { "15", "7" } },
    { "户口是否挂靠", 1, TEXT, 12, { "否", "是" } },
    { "户口挂靠时间", 0, TEXT, 14, { "", "2018-09-10" } },
    { "转正定级情况", 0, TEXT, 14, { "已转正", "已转正" } },
    { "计划生育情况", 0, TEXT, 14, { "一孩", "无" } },
    { "户口迁出时间", 0, TEXT, 14, { "", "" } },
    { "年度考核情况", 0, TEXT, 14, { "优秀", "合格" } },
    { "工资银行帐号", 0, TEXT, 22, { "6222020200012345678", "6222020200087654321" } },
    { "住房公积金帐号", 0, TEXT, 18, { "GJJ32010001", "GJJ33010002" } },
    { "养老保险帐号", 0, TEXT, 18, { "YL32010001", "YL33010002" } },
    { "医疗保险帐号", 0, TEXT, 18, { "YB32010001", "YB33010002" } },
    { "个人简历", 0, TEXT, 24, { "2003-2007 南京大学学习", "2011-2015 浙江大学学习" } },
    { "家庭成员", 0, TEXT, 20, { "妻 王芳", "父 李建国" } },
    { "学历教育", 0, TEXT, 20, { "本科", "硕士研究生" } },
    { "奖惩考核", 0, TEXT, 20, { "2020年度先进个人", "" } },
    { "工作经历", 0, TEXT, 24, { "2007-2010 某研究所", "2015-2018 某会计师事务所" } },
};

/* Expects year-month-day: "1985-03-07" gives 1985, 3 and 7, as %d reads leading zeros as decimal.
   The time of day stays zero. */
static lxw_datetime parseDate(const char* text)
{
    lxw_datetime date = { 0, 0, 0, 0, 0, 0.0 };
    sscanf(text, "%d-%d-%d", &date.year, &date.month, &date.day);
    return date;
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    lxw_workbook* workbook = workbook_new(argv[1]);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "人事资料");
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* requiredHeader = workbook_add_format(workbook);
    format_set_bold(requiredHeader);
    format_set_border(requiredHeader, LXW_BORDER_THIN);
    format_set_font_color(requiredHeader, LXW_COLOR_RED);
    lxw_format* text = workbook_add_format(workbook);
    format_set_border(text, LXW_BORDER_THIN);
    /* "@" marks the cell as text, so a value typed over an example, such as 00003, keeps its
       zeros. */
    format_set_num_format(text, "@");
    lxw_format* date = workbook_add_format(workbook);
    format_set_border(date, LXW_BORDER_THIN);
    /* Dates are stored as day counts; without this format 1985-03-07 would show as 31113. */
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* number = workbook_add_format(workbook);
    format_set_border(number, LXW_BORDER_THIN);

    int count = (int)(sizeof kColumns / sizeof kColumns[0]);
    for (int c = 0; c < count; ++c) {
        const struct Column* column = &kColumns[c];
        worksheet_write_string(sheet, 0, c, column->header, column->required ? requiredHeader : header);
        worksheet_set_column(sheet, c, c, column->width, NULL);
        for (int r = 0; r < 2; ++r) {
            const char* value = column->example[r];
            /* An empty date or number example falls through to the string branch, so it is not
               parsed into a zero value and its cell still gets a border. */
            if (column->kind == DATE && *value) {
                lxw_datetime day = parseDate(value);
                worksheet_write_datetime(sheet, r + 1, c, &day, date);
            } else if (column->kind == NUMBER && *value) {
                worksheet_write_number(sheet, r + 1, c, atof(value), number);
            } else {
                worksheet_write_string(sheet, r + 1, c, value, text);
            }
        }
    }
    /* Keeps the header row in view while the rows below it scroll. */
    worksheet_freeze_panes(sheet, 1, 0);
    /* Closing is what writes the file and frees the workbook with its formats, so a path that
       cannot be written shows up only here. */
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
