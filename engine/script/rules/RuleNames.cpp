/*
 * Translates the node names in a rule between the short display form and the full MM_ form.
 * add_path goes from display to full names and checks each node it meets, stopping with a message
 * at the first one not allowed; del_path goes back for showing the rule. What a display name
 * means, and which uses are allowed, depends on the shared editor state: use_typeID, act_ID and
 * cur_editNode. collect_mmWords also refills the name list in Module1, so del_path changes that
 * list too.
 */
#include "engine/script/rules/RuleNames.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/WordList.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/rules/EditorState.h"
#include "engine/script/rules/RuleScan.h"

#include <QHash>

namespace kova::editor {

namespace {
// Words known whatever the model holds. check_keepWord compares them without regard to letter
// case.
const char* const kKeepWords[] = {"capacity", "ship",     "wait",          "speed",        "unload_speed",
                                  "loaded_speed", "width", "length",      "height",       "weight",
                                  "density",  "quality",  "used_ID",       "NameStr",      "source_ID",
                                  "peipan_ID", "peipan_destID", "package_Type", "package_Dest"};

const QString kMM = QStringLiteral("MM_");

// The nodes a display name can stand for: those whose type is Machine or later in NodeKind's
// order, and modules with a non-empty initial_ValueS. Reordering NodeKind would change this set.
bool isCandidate(const model& n)
{
    return n.type_ID >= NodeKind::Machine || (n.type_ID == NodeKind::Module && !n.initial_ValueS.isEmpty());
}

// A buffer where labour waits.
bool isLabourCamp(const model& n)
{
    if (n.type_ID != NodeKind::Buffer)
        return false;
    const buffer* b = Model_base::buffer_At(n.ele_ID);
    return b && (b->used_ID == 2 || b->used_ID == 4);
}

// The node that display names are relative to: the edited node, or the root for initial and custom
// actions and when no node is being edited. The result can be null when there is no root.
const model* displayBase()
{
    if (use_typeID != Owner::InitAction && use_typeID != Owner::CustomAction && cur_editNode)
        return cur_editNode.get();
    return Model_base::model_Root.get();
}

// The checks of one name a rule uses; false after the message.
bool validate(const QString& fullName, const QString& shown)
{
    ModelPtr node;
    int16_t found = 0;
    Model_base::find_Node(fullName, nullptr, node, found);
    // A name that matches no node passes here; only the test of the two attribute functions below
    // can still reject it.
    if (found == 1) {
        if (node->ele_ID == 0) {
            desktop().msgBox(QStringLiteral("元素：") + node->fullName() + QStringLiteral("实体未定义，请先定义实体元素内容！"));
            return false;
        }
        if (isLabourCamp(*node)) {
            // tail stays empty where a labour camp is allowed, so it serves as both the verdict
            // and the end of the message.
            QString tail;
            if (use_typeID == Owner::Machine && (act_ID == 5 || act_ID == 6))
                tail = QStringLiteral("不能用作机器制造零件的输入或输出目的地，请核查！");
            else if (use_typeID == Owner::Buffer && act_ID == 3)
                tail = QStringLiteral("不能用作库存零件的输出目的地，请核查！");
            else if (use_typeID == Owner::Part && act_ID == 3)
                tail = QStringLiteral("不能用作零件的输出目的地，请核查！");
            if (!tail.isEmpty()) {
                desktop().msgBox(QStringLiteral("人工的营地:") + shown + tail);
                return false;
            }
        }
    }
    // This test needs no node, as it goes by the name alone. The message gives the reason: at
    // these two machine actions the number of parts is not unique.
    if (use_typeID == Owner::Machine && (act_ID == 2 || act_ID == 3)
        && (fullName.compare(QLatin1String("MM_System_Set_Attr"), Qt::CaseInsensitive) == 0
            || fullName.compare(QLatin1String("MM_System_Get_attr"), Qt::CaseInsensitive) == 0)) {
        desktop().msgBox(
            QStringLiteral("属性函数：MM_System_Get_attr(), MM_System_Set_Attr() 不能用于此处，因为此时零件数量不唯一！"));
        return false;
    }
    return true;
}
}  // namespace

// Returns 1 for a fixed word or one the model accepts, else 0. It does not resolve display names;
// that is the work of find_RelNode.
int check_keepWord(const QString& word)
{
    for (const char* k : kKeepWords)
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return 1;
    return Model_base::is_EditWord(word) ? 1 : 0;
}

// Builds the display name of each candidate in turn and compares it without regard to letter case.
// If two nodes share a display name, the one with the lower index wins. When none matches, found
// is 0 and full_name keeps its old value. Each call may walk the whole model, so callers try
// check_keepWord first.
void find_RelNode(const QString& word, QString& full_name, int& found)
{
    found = 0;
    const model* base = displayBase();
    if (!base)
        return;
    using Model_base::all_Node;
    for (int32_t i = 1; i <= Model_base::n_Node; ++i) {
        const model& n = *all_Node[i];
        if (!isCandidate(n))
            continue;
        QString full, rel;
        Model_base::get_RelNameFrom(*base, n, full, rel);
        if (rel.compare(word, Qt::CaseInsensitive) == 0) {
            full_name = full;
            found = 1;
            return;
        }
    }
}

bool add_path(const QString& text, QString& out_text)
{
    out_text = text;
    if (text.isEmpty())
        return true;
    QString t = text;
    int pos = 0;
    ruletext::Word w;
    while (ruletext::next_Word(t, pos, w)) {
        const QString word = t.mid(w.start, w.length);
        pos = w.end();
        // Full names are tested before the known words: a full name may itself be a known word,
        // and would then slip past validate. The prefix must be in capitals.
        if (word.startsWith(kMM)) {
            if (!validate(word, word))
                return false;
            continue;
        }
        if (check_keepWord(word) == 1)
            continue;
        QString full;
        int found = 0;
        find_RelNode(word, full, found);
        if (found == 0)
            continue;
        // A part's push rule names the camp as typed; the others by its full name.
        const bool asTyped = use_typeID == Owner::Part && act_ID == 3;
        // On a failure out_text holds the text with the replacements made so far, not the
        // original.
        if (!validate(full, asTyped ? word : full))
            return false;
        t.replace(w.start, w.length, full);
        out_text = t;
        // The search goes on behind the inserted name, so that it is not read again. A 3-character
        // word at 4 replaced by 12 characters moves pos to 16, where the old end was 7.
        pos = w.start + static_cast<int>(full.size());
    }
    out_text = t;
    return true;
}

// Returns the MM_ words in text order, repeats included, and hands each one to Module1 as well.
// Words after REM are left out up to the end of the line.
QStringList collect_mmWords(const QString& text)
{
    using namespace ruletext;
    QStringList words;
    Module1::clear_mmWords();
    const int n = static_cast<int>(text.size());
    bool inRem = false;
    int ws = -1;
    auto finish = [&](int end) {  // the word from ws to end (excluded)
        if (ws < 0)
            return;
        const QString word = text.mid(ws, end - ws);
        // Cleared before the early returns, so that the next letter can start a new word.
        ws = -1;
        if (inRem)
            return;
        if (word.compare(QLatin1String("REM"), Qt::CaseInsensitive) == 0) {
            inRem = true;
            return;
        }
        if (word.startsWith(kMM)) {
            words << word;
            Module1::append_mmWord(word);
        }
    };
    for (int p = 0; p < n; ++p) {
        const QChar c = text.at(p);
        if (is_LineBreak(c)) {
            // The word is finished while inRem still holds; the other way round, the last word of
            // a REM line would be collected.
            finish(p);
            inRem = false;
            continue;
        }
        if (c == QLatin1Char('\'') || is_Separator(c)) {
            finish(p);
            continue;
        }
        if (ws < 0 && is_AsciiLetter(c))
            ws = p;
    }
    // A word that reaches the end of the text has no separator to finish it.
    finish(n);
    return words;
}

void del_path(const QString& text, QString& out_text)
{
    const QStringList words = collect_mmWords(text);
    // The display name of each full name met, looked up once.
    QHash<QString, QString> display;
    for (const QString& word : words) {
        if (display.contains(word))
            continue;
        ModelPtr node;
        int16_t found = 0;
        Model_base::find_VarNode(word, nullptr, node, found);
        // Names without a node get no entry, so they stay in the text in full.
        if (found == 1)
            display.insert(word, Model_base::get_RelativeName(*node));
    }
    out_text = text;
    if (display.isEmpty())
        return;
    // One pass over the text: every whole word that is a known full name is replaced; the tail
    // of a longer word or a name's own replacement is never taken for another name.
    QString out;
    out.reserve(text.size());
    const int n = static_cast<int>(text.size());
    // The end of the input already carried over to out. For a name at 5 to 12, the characters from
    // copied to 4 go out, then the display name, and copied becomes 13.
    int copied = 0;
    for (int p = 0; p < n;) {
        if (!ruletext::is_AsciiLetter(text.at(p)) || !QStringView(text).mid(p).startsWith(kMM)) {
            ++p;
            continue;
        }
        int e = p;
        while (e < n && !ruletext::is_Separator(text.at(e)) && text.at(e) != QLatin1Char('\''))
            ++e;
        const QString word = text.mid(p, e - p);
        auto it = display.constFind(word);
        if (it != display.constEnd() && ruletext::is_WholeWordAt(text, p, e - p)) {
            out += QStringView(text).mid(copied, p - copied);
            out += it.value();
            copied = e;
        }
        // Moves past the whole word whether or not it was replaced, so no search starts inside it.
        p = e;
    }
    out += QStringView(text).mid(copied);
    out_text = out;
}

}  // namespace kova::editor
