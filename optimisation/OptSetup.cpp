/*
 * Turns the typed rows of the two lists into numeric tables and tests solutions against them.
 * check_OPTvars has to run first, since check_Constraints resolves its terms through find_OPTvar,
 * which searches the tables the first check fills. After both, set_scenario_values decodes a
 * scenario number into levels and values, and check_OPTsolution judges those values. Tables count
 * from 1 and lists from 0, so table entry i belongs to list row i - 1, and an edited list needs
 * both checks again.
 */
#include "optimisation/OptSetup.h"

#include "engine/model/NodeLookup.h"
#include "optimisation/ConstraintText.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"

#include <QStringList>

#include <cmath>
#include <algorithm>
#include <limits>

namespace kova::Model_base {

std::vector<OptVariableRow> opt_varList;
std::vector<OptConstraintRow> opt_conList;

int opt_numVar = 0;
std::array<ModelPtr, kOptVarCapacity + 1> opt_varNode;
std::array<QString, kOptVarCapacity + 1> opt_varName;
std::array<int64_t, kOptVarCapacity + 1> opt_numLevel{};
std::array<float, kOptVarCapacity + 1> opt_varValue{};
std::array<int64_t, kOptVarCapacity + 1> opt_varLevel{};

int opt_numCon = 0;
std::array<int, kOptConCapacity + 1> opt_conNumTerm{};
// Holds indexes into opt_varValue, not names, so its entries are valid just as long as the
// variable tables keep their order.
std::array<std::array<int, kOptTermCapacity + 1>, kOptConCapacity + 1> opt_conTermVar{};
std::array<std::array<float, kOptTermCapacity + 1>, kOptConCapacity + 1> opt_conTermCoef{};
std::array<ConRelation, kOptConCapacity + 1> opt_conOp{};
std::array<float, kOptConCapacity + 1> opt_conValue{};

namespace {

const QString kMain = QStringLiteral("MM_Model_");

float number(const QString& text)
{
    return static_cast<float>(vb::val(text));
}

// The value set's items ("1;;3" has three, the second empty); an empty text has none.
QStringList items(const QString& values)
{
    return values.isEmpty() ? QStringList() : values.split(QLatin1Char(';'));
}

bool refuse(const QString& message)
{
    desktop().msgBox(message);
    return false;
}

QString rowName(const OptVariableRow& row)
{
    return QStringLiteral("优化变量: ") + row.path + QLatin1Char(':') + row.name;
}

// What the dialogs never write but a hand-made file can hold: refused before it reaches the
// decoding (a level count of 0 would divide by zero there, a step of 0 never ends a range).
bool checkLevels(const OptVariableRow& row)
{
    if (row.kind == QLatin1String("Range")) {
        if (number(row.step) <= 0.0f)
            return refuse(rowName(row) + QStringLiteral(" 步长值小于等于0 非法，请核查！"));
        if (number(row.maximum) < number(row.minimum))
            return refuse(rowName(row) + QStringLiteral(" 参数最大值小于最小值非法，请核查！"));
        return true;
    }
    if (row.kind == QLatin1String("Set")) {
        if (items(row.values).isEmpty())
            return refuse(rowName(row) + QStringLiteral(" 样本集为空，请核查！"));
        return true;
    }
    return refuse(rowName(row) + QStringLiteral(" 取值类型应为Range或Set，请核查！"));
}

// The blocks of the mixed-radix scenario numbers: variable n has 1, variable i the product of the
// level counts after it.
std::array<int64_t, kOptVarCapacity + 1> blocks()
{
    std::array<int64_t, kOptVarCapacity + 1> b{};
    int64_t block = 1;
    // Runs from the last variable back: level counts 3, 2 and 4 give the blocks 8, 4 and 1. The
    // product left over at the end is the space size, which the variable check has kept within 64
    // bits.
    for (int i = opt_numVar; i >= 1; --i) {
        b[size_t(i)] = block;
        block *= opt_numLevel[size_t(i)];
    }
    return b;
}

int64_t product()
{
    int64_t s = 1;
    for (int i = 1; i <= opt_numVar; ++i) {
        const int64_t m = opt_numLevel[size_t(i)];
        // Dividing before multiplying keeps the signed product from overflowing: s = 2^62 with m =
        // 2 exceeds the quotient 2^62 - 1 and gives 0. A level count of 0 or less ends in the same
        // 0, and is caught before the division.
        if (m <= 0 || s > std::numeric_limits<int64_t>::max() / m)
            return 0;
        s *= m;
    }
    return s;
}

bool checkTerm(int k, int j, const ConstraintTerm& t, const QString& expression)
{
    if (!t.wellFormed)
        return refuse(QStringLiteral("约束条件表达式: ") + expression + QStringLiteral(" 格式错误，请核查！"));
    // Expressions leave out the "MM_Model_" prefix that node full names carry, so it is put back
    // before the exact comparison.
    const int v = find_OPTvar(kMain + t.eleName, t.varName);
    if (v < 0)
        return refuse(QStringLiteral("约束条件中出现的变量:") + kMain + t.eleName + QLatin1Char(';') + t.varName
                      + QStringLiteral("在优化变量列表中找不到，请核查！"));
    opt_conTermVar[size_t(k)][size_t(j)] = v;
    opt_conTermCoef[size_t(k)][size_t(j)] = number(t.coefficient);
    return true;
}

ConRelation relationOf(const QString& text)
{
    if (text == QLatin1String(">="))
        return ConRelation::AtLeast;
    if (text == QLatin1String("=="))
        return ConRelation::Equal;
    if (text == QLatin1String("<="))
        return ConRelation::AtMost;
    return ConRelation::None;
}

bool checkConstraint(int k, const OptConstraintRow& row)
{
    const std::vector<ConstraintTerm> terms = decomp_express(row.expression);
    // Tested before any term is stored, because term j goes into slot j of a table with 200 usable
    // slots.
    if (terms.size() > size_t(kOptTermCapacity))
        return refuse(QStringLiteral("约束条件: ") + row.expression + QStringLiteral(" 的变量项数超出范围，应不多于200个！"));
    opt_conNumTerm[size_t(k)] = static_cast<int>(terms.size());
    for (size_t j = 0; j < terms.size(); ++j)
        if (!checkTerm(k, static_cast<int>(j) + 1, terms[j], row.expression))
            return false;
    const ConRelation op = relationOf(row.relation);
    if (op == ConRelation::None)
        return refuse(QStringLiteral("约束条件: ") + row.expression + QStringLiteral(" 的运算符应为>=、==或<=，请核查！"));
    opt_conOp[size_t(k)] = op;
    opt_conValue[size_t(k)] = number(row.value);
    return true;
}

bool holds(int k)
{
    float sum = 0.0f;
    for (int j = 1; j <= opt_conNumTerm[size_t(k)]; ++j)
        sum += opt_varValue[size_t(opt_conTermVar[size_t(k)][size_t(j)])] * opt_conTermCoef[size_t(k)][size_t(j)];
    const float value = opt_conValue[size_t(k)];
    switch (opt_conOp[size_t(k)]) {
    case ConRelation::AtLeast:
        return !(sum < value);
    case ConRelation::Equal:
        // Equality allows for rounding in the single-precision sum: 10.0004 against 10 holds,
        // 10.002 does not. The two inequalities have no such margin.
        return std::fabs(static_cast<float>(sum - value)) < 0.001f;
    case ConRelation::AtMost:
        return !(sum > value);
    case ConRelation::None:
        break;
    }
    return true;
}

}  // namespace

void add_OPTvarRow(OptVariableRow row)
{
    row.number = QString::number(opt_varList.size() + 1);
    opt_varList.push_back(std::move(row));
}

void add_OPTconRow(OptConstraintRow row)
{
    row.number = QString::number(opt_conList.size() + 1);
    opt_conList.push_back(std::move(row));
}

// A Range counts its whole steps plus both ends. From 0 to 10 by 4 the quotient is 2.5, giving 2 +
// 2 = 4 levels: 0, 4, 8 and 10. From 0 to 12 it is 3, giving 3 + 1 = 4. Rounding does not shift
// the count: 9.9999 gives 9 + 2 and 10.0005 gives 10 + 1, both 11.
int64_t level_Count(const OptVariableRow& row)
{
    if (row.kind == QLatin1String("Set"))
        return items(row.values).size();
    if (row.kind != QLatin1String("Range"))
        return 0;
    const float step = number(row.step);
    const float d = number(row.maximum) - number(row.minimum);
    if (d <= step)
        return 2;
    if (!(step > 0.0f))
        return 0;
    const float q = d / step;
    const double w = std::floor(q);
    // Converting a larger quotient to int64_t could be undefined; the limit also leaves room for
    // the 1 or 2 added below. check_OPTvars refuses the 0.
    if (w >= 9.0e18)
        return 0;
    return static_cast<int64_t>(w) + (q - static_cast<float>(w) <= 0.001f ? 1 : 2);
}

float level_Value(const OptVariableRow& row, int64_t level)
{
    if (row.kind == QLatin1String("Set")) {
        const QStringList v = items(row.values);
        return level >= 1 && level <= v.size() ? number(v[qsizetype(level - 1)]) : 0.0f;
    }
    const float minimum = number(row.minimum);
    if (level <= 1)
        return minimum;
    // The last step may be shorter than the others: for 0 to 10 by 4, level 4 would come out as 12
    // by the formula below, but has to be 10.
    if (level >= level_Count(row))
        return number(row.maximum);
    return static_cast<float>(double(minimum) + double(level - 1) * double(number(row.step)));
}

bool check_OPTvars()
{
    opt_numVar = static_cast<int>(std::min<size_t>(opt_varList.size(), size_t(std::numeric_limits<int>::max())));
    if (opt_numVar == 0)
        return refuse(QStringLiteral("优化变量数量为0，请定义！"));
    if (opt_numVar > kOptVarRowLimit)
        return refuse(QStringLiteral("优化变量数量超出范围，应少于1000个！"));
    if (opt_numVar > kOptVarCapacity)
        return refuse(QStringLiteral("优化变量数量超出范围，应不多于200个！"));
    // Stops at the first refused row, with opt_numVar already set to the full row count, so the
    // tables may be used only after a true result.
    for (int i = 1; i <= opt_numVar; ++i) {
        const OptVariableRow& row = opt_varList[size_t(i - 1)];
        const ModelPtr node = node_ByFullName(kMain + row.path);
        if (!node)
            return refuse(QStringLiteral("优化变量元素名: ") + row.path
                          + QStringLiteral("在模型中找不到，或未读入模型，请核查！"));
        opt_varNode[size_t(i)] = node;
        opt_varName[size_t(i)] = row.name;
        if (!checkLevels(row))
            return false;
        opt_numLevel[size_t(i)] = level_Count(row);
        if (opt_numLevel[size_t(i)] <= 0)
            return refuse(rowName(row) + QStringLiteral(" 取值数量超出范围，请核查！"));
    }
    if (product() == 0)
        return refuse(QStringLiteral("方案空间超出范围（多于9223372036854775807个方案），请减少优化变量或其取值个数！"));
    return true;
}

bool check_Constraints()
{
    opt_numCon = static_cast<int>(std::min<size_t>(opt_conList.size(), size_t(std::numeric_limits<int>::max())));
    if (opt_numCon > kOptConCapacity)
        return refuse(QStringLiteral("约束条件数量超出范围，应少于50个！"));
    for (int k = 1; k <= opt_numCon; ++k)
        if (!checkConstraint(k, opt_conList[size_t(k - 1)]))
            return false;
    return true;
}

// Both names are compared because one element can supply several variables, such as its Quantity
// and its Cycle_Time. If a pair is listed twice, the lower index is returned.
int find_OPTvar(const QString& fullName, const QString& name)
{
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity; ++i) {
        const ModelPtr& node = opt_varNode[size_t(i)];
        if (node && opt_varName[size_t(i)] == name && node->fullName() == fullName)
            return i;
    }
    return -1;
}

// Without constraints the answer is 1; otherwise the first one violated ends the test.
int check_OPTsolution()
{
    for (int k = 1; k <= opt_numCon && k <= kOptConCapacity; ++k)
        if (!holds(k))
            return 0;
    return 1;
}

int64_t space_Size()
{
    return product();
}

int64_t get_levelOf(int64_t s, int64_t block, int64_t m)
{
    // Level counts that no check has filled are 0; level 1 is returned then instead of dividing by
    // zero.
    if (block < 1 || m < 1)
        return 1;
    // The smallest whole number >= s / block, in integers (exact for every 64-bit s).
    int64_t c = s / block;
    if (s % block != 0 && s > 0)
        ++c;
    const int64_t r = c % m;
    // Levels run from 1 to m, so remainder 0 stands for level m. Adding m also brings the negative
    // remainder of a negative s into that range.
    return r <= 0 ? r + m : r;
}

// With level counts 3, 2 and 4 (blocks 8, 4 and 1), scenario 11 gives ceil(11/8) = 2, ceil(11/4) =
// 3 with remainder 1, and 11 with remainder 3: levels 2, 1 and 3. Counting back, 8 + 0 + 3 = 11.
void set_scenario_values(int64_t s)
{
    const auto b = blocks();
    // The list size is tested as well, since rows may have been removed after the check set
    // opt_numVar.
    for (int i = 1; i <= opt_numVar && i <= kOptVarCapacity && size_t(i) <= opt_varList.size(); ++i) {
        const int64_t level = get_levelOf(s, b[size_t(i)], opt_numLevel[size_t(i)]);
        opt_varLevel[size_t(i)] = level;
        opt_varValue[size_t(i)] = level_Value(opt_varList[size_t(i - 1)], level);
    }
}

void set_variable_level(int i, int64_t level)
{
    if (i < 1 || i > opt_numVar || i > kOptVarCapacity || size_t(i) > opt_varList.size())
        return;
    opt_varValue[size_t(i)] = level_Value(opt_varList[size_t(i - 1)], level);
}

void clear_OPTlists()
{
    opt_varList.clear();
    opt_conList.clear();
    opt_numVar = 0;
    opt_numCon = 0;
}

// Clearing the lists zeroes the counts but leaves the table entries; the fills below also drop the
// node pointers, so no element of a former model stays referenced here.
void reset_OptSetup()
{
    clear_OPTlists();
    opt_varNode.fill(nullptr);
    opt_varName.fill(QString());
    opt_numLevel.fill(0);
    opt_varValue.fill(0.0f);
    opt_varLevel.fill(0);
    opt_conNumTerm.fill(0);
    for (auto& row : opt_conTermVar)
        row.fill(0);
    for (auto& row : opt_conTermCoef)
        row.fill(0.0f);
    opt_conOp.fill(ConRelation::None);
    opt_conValue.fill(0.0f);
}

}  // namespace kova::Model_base
