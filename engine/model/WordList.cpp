/*
 * Keeps the editor's words and the two station name lists in one shared Words object. Appending,
 * truncating and clearing change the word list and its case-folded index together, which lets
 * is_EditWord answer by a hash lookup instead of a scan. init_WordList must run before the station
 * tests can match a name from their lists. The usual order is clear_EditWords, init_WordList, then
 * the node words, so that the fixed vocabulary comes first.
 */
#include "engine/model/WordList.h"

#include "engine/model/ExpressionText.h"
#include "engine/model/Model.h"
#include "engine/model/ModelTree.h"
#include "platform/desktop/Desktop.h"

#include <QHash>

#include <vector>

namespace kova::Model_base {

namespace {
// The array length is fixed by kFixedWords, so a new word needs that constant raised too. Some
// words occur twice in different case, such as "integer" and "Integer", and each takes its own
// entry.
const char* const kFixed[kFixedWords] = {
    "dim", "integer", "as", "single", "Call", "if", "end", "end if", "then", "do", "loop", "while", "for",
    "next", "to", "And", "Boolean", "ByRef", "Byte", "ByVal", "Case", "Class", "Const", "Currency",
    "Debug", "Double", "Each", "Else", "ElseIf", "Empty", "Enum", "Eqv", "Event", "Exit", "False",
    "Function", "Get", "Goto", "Implements", "In", "Integer", "Is", "Let", "Like", "Long", "Loop", "LSet",
    "Me", "Mod", "New", "Nothing", "Null", "On", "Option", "Or", "ParamArray", "Preserve", "Private",
    "Public", "RaiseEvent", "Redim", "Resume", "RSet", "Select", "Set", "Shared", "Static", "Stop", "Sub",
    "True", "Type", "TypeOf", "Until", "Variant", "With", "Xor", "push_to", "pull_from", "ship", "wait",
    "array", "flow_to", "flow_from", "connect_with", "match_any", "match_attribute", "REM"};

const char* const kStation[] = {
    "init", "num_Product", "edit_Stainfo", "Sta_infoStr", "type_ID", "id", "brkdwn_ID", "setup_T", "MTBF",
    "MTBR_min", "Peipan_infoStr", "Peipan_info", "Sta_info", "edit_Peipaninfo", "edit_Planinfo",
    "num_Peipan", "sta_TYPE", "peipan_M", "Sta_INDEX", "Peipan_INDEX", "Brk_info", "edit_Brkinfo",
    "num_Brk", "work_CTmin", "peipan_Interval", "can_Online", "status_M", "dumpA", "dumpB", "bundle",
    "MTBR_max", "check_Staonoff", "cur_Prt", "prt_On", "num", "num_Setup", "work_CTmax", "cur_Row",
    "second_Prt", "change_Prt", "check_peipanDest", "peipan_Qty", "can_Peipan", "monitor", "num_workM",
    "peipan_Record", "num_Receive"};

// Holds every name of kStation plus "Plan" and "peipan_CT", in a different order, so an index from
// one list does not fit the other.
const char* const kTStation[] = {
    "init", "num_Product", "edit_Stainfo", "Sta_infoStr", "type_ID", "id", "brkdwn_ID", "setup_T", "MTBF",
    "Peipan_infoStr", "Peipan_info", "Sta_info", "edit_Peipaninfo", "edit_Planinfo", "num_Peipan",
    "sta_TYPE", "peipan_Interval", "peipan_M", "Plan", "Sta_INDEX", "Peipan_INDEX", "Brk_info",
    "edit_Brkinfo", "num_Brk", "work_CTmin", "peipan_CT", "status_M", "can_Online", "dumpA", "dumpB",
    "bundle", "MTBR_min", "MTBR_max", "check_Staonoff", "cur_Prt", "prt_On", "num", "num_Setup",
    "work_CTmax", "cur_Row", "second_Prt", "change_Prt", "monitor", "peipan_Qty", "check_peipanDest",
    "can_Peipan", "num_workM", "peipan_Record", "num_Receive"};

// list always holds count + 1 strings, because entry 0 is a filler that makes the indexes start at
// 1. folded counts occurrences, so a word stays known until its last copy is dropped.
struct Words {
    std::vector<QString> list{QString()};  // entry 0 unused
    int32_t count = 0;
    QHash<QString, int32_t> folded;  // case-folded word -> entries with it
    bool fullTold = false;
    std::vector<QString> sta{QString()};
    std::vector<QString> tsta{QString()};
    int nSta = 0;
    int nTsta = 0;
};
// The object is built on first call, so the references bound below during static initialisation
// refer to a finished object.
Words& w()
{
    static Words words;
    return words;
}

bool inList(const std::vector<QString>& list, int n, const QString& name)
{
    for (int i = 1; i <= n; ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

const int32_t& n_editWord = w().count;
const int& n_staAttr = w().nSta;
const int& n_tstaAttr = w().nTsta;

QString edit_Word(int32_t i)
{
    return i >= 1 && i <= w().count ? w().list[i] : QString();
}

QString sta_AttrName(int i)
{
    return i >= 1 && i <= w().nSta ? w().sta[i] : QString();
}

QString tsta_AttrName(int i)
{
    return i >= 1 && i <= w().nTsta ? w().tsta[i] : QString();
}

void clear_EditWords()
{
    Words& words = w();
    words.list.resize(1);
    words.count = 0;
    words.folded.clear();
    words.fullTold = false;
}

// Takes words off the end and lowers their counts in the index. Dropping "Integer" while "integer"
// is still listed brings the count from 2 to 1, and is_EditWord still finds it. An n at or above
// count changes nothing.
void truncate_EditWords(int32_t n)
{
    Words& words = w();
    while (words.count > n && words.count > 0) {
        auto it = words.folded.find(words.list.back().toCaseFolded());
        if (it != words.folded.end() && --it.value() <= 0)
            words.folded.erase(it);
        words.list.pop_back();
        --words.count;
    }
}

std::span<const char* const> station_AttrNames(bool push)
{
    if (push)
        return kTStation;
    return kStation;
}

void init_WordList()
{
    Words& words = w();
    words.sta.assign(1, QString());
    for (const char* n : kStation)
        words.sta.push_back(QLatin1String(n));
    words.nSta = static_cast<int>(words.sta.size()) - 1;
    words.tsta.assign(1, QString());
    for (const char* n : kTStation)
        words.tsta.push_back(QLatin1String(n));
    words.nTsta = static_cast<int>(words.tsta.size()) - 1;
    // The station lists are rebuilt on each call but these words are appended, so a second call
    // without clear_EditWords lists them twice.
    for (const char* word : kFixed)
        append_EditWord(QLatin1String(word));
}

bool append_EditWord(const QString& word)
{
    Words& words = w();
    if (words.count >= kMaxEditWords) {
        // The flag is reset only by clear_EditWords, so truncating a full list does not bring the
        // message back.
        if (!words.fullTold) {
            words.fullTold = true;
            desktop().msgBox(QStringLiteral("规则编辑器词表已满（最多") + QString::number(kMaxEditWords)
                             + QStringLiteral("个），其余名称不再加入，请核查！"));
        }
        return false;
    }
    words.list.push_back(word);
    ++words.count;
    ++words.folded[word.toCaseFolded()];
    return true;
}

void add_WordList(const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n))
        append_EditWord(node_Word(*n));
}

void add_NodeList(const ModelPtr& node)
{
    WalkQueue q;
    q.start(node);
    ModelPtr n;
    while (q.next(n)) {
        // With only the 87 fixed words present, the first node's word becomes entry 88. Nodes are
        // still added to the node list when the word list is full, and from then on the two no
        // longer advance together.
        append_NodeList(n);
        append_EditWord(node_Word(*n));
    }
}

bool is_EditWord(const QString& word)
{
    return w().folded.contains(word.toCaseFolded());
}

namespace {
// The name must match exactly here, including case, unlike the names in the station lists.
bool isOrderSource(const model& node)
{
    return node.type_ID == NodeKind::Part && node.name == QLatin1String(kStationOrderSource);
}
}  // namespace

int is_StaAttr(const model& node)
{
    // The conditional applies to the whole "or" expression. The parent is not checked, so the
    // caller has to pass a child of a station.
    return isOrderSource(node) || inList(w().sta, w().nSta, base_Name(node.name)) ? 1 : 0;
}

int is_TStaAttr(const model& node)
{
    return isOrderSource(node) || inList(w().tsta, w().nTsta, base_Name(node.name)) ? 1 : 0;
}

// Until init_WordList runs again, is_StaAttr and is_TStaAttr return 1 only for the order source.
void reset_WordList()
{
    clear_EditWords();
    Words& words = w();
    words.sta.assign(1, QString());
    words.tsta.assign(1, QString());
    words.nSta = words.nTsta = 0;
}

}  // namespace kova::Model_base
