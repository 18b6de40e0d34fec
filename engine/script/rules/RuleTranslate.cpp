/*
 * Turns typed rule texts into texts the script engine can run. At the editor's confirm, names are
 * expanded and blanks leave the rule groups. Before a run, replace_RuleWord looks for rule words,
 * takes the parenthesised group behind each one and swaps the element names in it for quoted
 * positions in all_Node. translate_Rules does this for parts, machines, buffers, fluids and pipes
 * and stores the result beside the typed text, which stays as it was. A 0 or false means the user
 * has already seen a message, so callers just stop. The ids are positions, so translated texts fit
 * only the node order they were made from.
 */
#include "engine/script/rules/RuleTranslate.h"

#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/FoldedNames.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/rules/RuleNames.h"
#include "engine/script/rules/RuleScan.h"

#include <vector>

namespace kova::editor {

using ruletext::CharClass;

namespace {
// Functions below this node open no rule group: check_SystemWord passes over them.
const QString kVbsFunctions = QStringLiteral("MM_System_VBS_Function");

// A word added here has the parentheses behind it both compacted at confirm and translated before
// a run.
const char* const kRuleKeywords[] = {"pull_from", "push_to",  "match_any",   "match_attribute",
                                     "flow_from", "flow_to", "connect_with"};

// The tag is compared with its letter case. A module with any other tag is refused inside a rule
// group.
bool isCompositeTag(const QString& tag)
{
    return tag == QLatin1String("Conveyor") || tag == QLatin1String("Track") || tag == QLatin1String("Path")
           || tag == QLatin1String("Labor");
}

QString withoutBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

// The index of the parenthesis that closes the group starting at from, -1 when none does. Only
// parentheses of code count for a rule word in code; for one inside a string literal (a
// statement being built as text) those of the literals count as well.
int groupEnd(const QString& text, const std::vector<CharClass>& cls, int from, bool wordInString)
{
    const int n = static_cast<int>(text.size());
    // The scan crosses line breaks, so a group may span lines. In "(a,(b))" the first closing
    // parenthesis makes 1 close against 2 opens and the scan goes on; the second makes 2 against 2
    // and ends the group.
    int opens = 0;
    int closes = 0;
    for (int i = from; i < n; ++i) {
        const CharClass k = cls[static_cast<size_t>(i)];
        if (k == CharClass::Comment || (k == CharClass::String && !wordInString))
            continue;
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            ++opens;
        else if (c == QLatin1Char(')'))
            ++closes;
        else
            continue;
        if (closes >= 1 && closes == opens)
            return i;
    }
    return -1;
}

// A group's names rewritten where they stand; cls gives the class of every character of group.
int rewriteGroup(const QString& group, const std::vector<CharClass>& cls, const QString& label, QString& newGroup)
{
    // Set first, so that a refusal further down leaves the caller with the unchanged group.
    newGroup = group;
    // Blanks of the code go; those inside string literals and comments are the user's text.
    QString g;
    // Shortened in step with g, so that one index means the same character in both; cls no longer
    // fits g once a blank has gone.
    std::vector<CharClass> gcls;
    g.reserve(group.size());
    gcls.reserve(cls.size());
    for (int i = 0; i < group.size(); ++i) {
        const CharClass k = cls[static_cast<size_t>(i)];
        if (group.at(i) != QLatin1Char(' ') || k != CharClass::Code) {
            g += group.at(i);
            gcls.push_back(k);
        }
    }

    const int n = static_cast<int>(g.size());
    QString out;
    out.reserve(g.size() + 16);
    // Everything in g before this index is already in out. A kept name does not move it and is
    // copied later with the stretch around it.
    int copied = 0;
    int result = 1;
    QString id;
    for (int i = 0; i < n;) {
        const QChar c = g.at(i);
        int tokenEnd = 0;  // index after the token
        QString content;
        if (gcls[static_cast<size_t>(i)] == CharClass::Comment) {
            ++i;  // a comment line inside a group spanning several lines names nothing
            continue;
        }
        // A literal is one token including its quotes, because the id that replaces it brings
        // quotes of its own.
        if (c == QLatin1Char('"')) {
            const int close = static_cast<int>(g.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                break;  // an unterminated literal is left as written
            // A name never holds a blank; blanks kept in the literal do not hide it.
            content = withoutBlanks(g.mid(i + 1, close - i - 1));
            tokenEnd = close + 1;
        } else if (ruletext::is_AsciiLetter(c) || ruletext::is_AsciiDigit(c)) {
            // Numbers come through here too; one that matches no node is answered with 2 and stays
            // as written.
            int e = i + 1;
            while (e < n && !(ruletext::is_Separator(g.at(e)) && g.at(e) != QLatin1Char('"')))
                ++e;
            content = g.mid(i, e - i);
            tokenEnd = e;
        } else {
            ++i;
            continue;
        }
        const int r = check_RulesWord(content, label, id);
        if (r == 0)
            return 0;
        // The last name alone decides the result: a replaced name followed by a kept one gives 2
        // although the group has changed. Callers can rely only on 0 against not 0.
        result = r;
        if (r == 1) {
            out += QStringView(g).mid(copied, i - copied);
            out += id;
            copied = tokenEnd;
        }
        i = tokenEnd;
    }
    // Also reached after an unterminated literal, so replacements made before it are kept.
    out += QStringView(g).mid(copied);
    newGroup = out;
    return result;
}

// Classes are cut from those of the whole text because a group inside a literal lacks the opening
// quote; classified by itself it would pass for code. The range must lie within cls.
std::vector<CharClass> slice(const std::vector<CharClass>& cls, int from, int length)
{
    return {cls.begin() + from, cls.begin() + from + length};
}
}  // namespace

// The tree below sys_FuncNode is walked anew on each call that no keyword answers, so ordinary
// words are the expensive case. Without that node only the keywords count.
int check_SystemWord(const QString& word)
{
    for (const char* k : kRuleKeywords)
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return 1;
    if (!Model_base::sys_FuncNode)
        return 0;
    WalkQueue q;
    q.start(Model_base::sys_FuncNode);
    ModelPtr n;
    while (q.next(n)) {
        if (!is_FunctionKind(n->type_ID) || Model_base::is_UnderNode(*n, kVbsFunctions) == 1)
            continue;
        if (n->fullName().compare(word, Qt::CaseInsensitive) == 0)
            return 1;
    }
    return 0;
}

// The fixed words are tried before the node list, so an element called ship or wait cannot be
// reached from a rule group. id is written only together with the answer 1 and must not be used
// after 0 or 2.
int check_RulesWord(const QString& token, const QString& label, QString& id)
{
    if (token.compare(QLatin1String("ship"), Qt::CaseInsensitive) == 0) {
        id = QStringLiteral("\"-1\\\"");
        return 1;
    }
    if (token.compare(QLatin1String("wait"), Qt::CaseInsensitive) == 0) {
        id = QStringLiteral("\"-2\\\"");
        return 1;
    }
    int shape = 0;
    QString index1, index2, base;
    Model_base::get_VarText(token, shape, index1, index2, base);
    // Two or more index expressions name no single member.
    if (shape >= 3) {
        desktop().msgBox(label + token + QStringLiteral(" 索引号非法请核查！"));
        return 0;
    }
    // Positions start at 1, so 0 means that no node has this name. The token is then left for the
    // script to deal with.
    const int32_t pos = Model_base::first_ByFoldedName(base);
    if (pos == 0)
        return 2;
    const model& node = *Model_base::all_Node[pos];
    // A buffer at position 9 gives "9\" without an index and "9\3" with the index 3. Only
    // machines, buffers and parts take the index over; the other accepted kinds ignore it.
    QString body = QString::number(pos) + QLatin1Char('\\');
    switch (node.type_ID) {
    case NodeKind::Machine:
    case NodeKind::Buffer:
    case NodeKind::Part:
        if (shape == 2)
            body += index1;
        break;
    case NodeKind::Module:
        if (!isCompositeTag(node.initial_ValueS)) {
            desktop().msgBox(label + QStringLiteral("： 在规则描述中出现非法名称：") + token + QStringLiteral(" 请核查！"));
            return 0;
        }
        break;
    case NodeKind::Fluid:
    case NodeKind::Pipe:
    case NodeKind::Tank:
    case NodeKind::Processor:
    case NodeKind::Shift:
        break;
    default:
        // Variables and attributes keep their names in the runnable text. The attribute test is a
        // range over the enum, so it depends on the order of the kinds between AttrInteger and
        // AttrText.
        if (is_VariableKind(node.type_ID)
            || (node.type_ID >= NodeKind::AttrInteger && node.type_ID <= NodeKind::AttrText))
            return 2;
        desktop().msgBox(label + QStringLiteral("： 在规则描述中出现非法名称：") + token + QStringLiteral(" 请核查！"));
        return 0;
    }
    id = QLatin1Char('"') + body + QLatin1Char('"');
    return 1;
}

// The group is classified as a text of its own, so it must not begin inside a string literal or a
// comment.
int find_rulesWord(const QString& group, const QString& label, QString& new_group)
{
    return rewriteGroup(group, ruletext::classify(group), label, new_group);
}

// With a machine M1 at position 17, push_to(M1, "ship") becomes push_to("17\","-1\"): the blank
// goes, the bare name gains quotes and the quoted word is replaced together with its own. Text
// outside the groups is copied unchanged.
int replace_RuleWord(const QString& text, const QString& label, QString& new_text)
{
    new_text = text;
    if (text.isEmpty())
        return 1;
    const std::vector<CharClass> cls = ruletext::classify(text);
    const int n = static_cast<int>(text.size());
    QString out;
    int copied = 0;
    int status = 1;
    int pos = 0;
    ruletext::Word w;
    while (ruletext::next_Word(text, pos, w)) {
        pos = w.end();
        const CharClass k = cls[static_cast<size_t>(w.start)];
        // A rule word that ends the text has no group behind it.
        if (k == CharClass::Comment || w.end() >= n || check_SystemWord(text.mid(w.start, w.length)) != 1)
            continue;
        const int g = w.end();
        const int e = groupEnd(text, cls, g, k == CharClass::String);
        if (e < 0)
            continue;  // nothing closes it: the text stays as written there
        QString newGroup;
        const int r = rewriteGroup(text.mid(g, e - g + 1), slice(cls, g, e - g + 1), label, newGroup);
        if (r == 0) {
            // Groups before the refused one are already translated here, the rest is as typed.
            // Such a mixture is not meant to run; one() drops it.
            new_text = out + text.mid(copied);
            return 0;
        }
        status = r;
        out += QStringView(text).mid(copied, g - copied);
        out += newGroup;
        copied = e + 1;
        // The search resumes behind the group, since rewriteGroup has already handled the names of
        // nested rule words.
        pos = e + 1;
    }
    out += QStringView(text).mid(copied);
    new_text = out;
    return status;
}

// Works in two passes: mark the characters of all groups, then copy the text without the marked
// blanks of code. text and new_text must be different strings, because new_text is cleared before
// text is read.
void remove_SpaceChar(const QString& text, QString& new_text)
{
    new_text.clear();
    if (text.isEmpty())
        return;
    const std::vector<CharClass> cls = ruletext::classify(text);
    const int n = static_cast<int>(text.size());
    std::vector<bool> inGroup(static_cast<size_t>(n), false);
    int pos = 0;
    ruletext::Word w;
    while (ruletext::next_Word(text, pos, w)) {
        // Going on right after the word finds the rule words inside a group too.
        pos = w.end();
        const CharClass k = cls[static_cast<size_t>(w.start)];
        if (k == CharClass::Comment || w.end() >= n || check_SystemWord(text.mid(w.start, w.length)) != 1)
            continue;
        // For an unclosed group e is -1, the loop does not run and its blanks stay.
        const int e = groupEnd(text, cls, w.end(), k == CharClass::String);
        for (int i = w.end(); i <= e; ++i)
            inGroup[static_cast<size_t>(i)] = true;
    }
    new_text.reserve(text.size());
    for (int i = 0; i < n; ++i) {
        const size_t u = static_cast<size_t>(i);
        // A statement built as text, "push_to( " & x & ")", becomes "push_to( "&x&")": the blank
        // inside the literal survives.
        if (text.at(i) == QLatin1Char(' ') && inGroup[u] && cls[u] == CharClass::Code)
            continue;
        new_text += text.at(i);
    }
}

// Names are expanded first, while the typed blanks still separate the words. After a refusal
// stored is untouched.
bool confirm_RuleText(const QString& text, QString& stored)
{
    QString expanded;
    if (!add_path(text, expanded))
        return false;
    remove_SpaceChar(expanded, stored);
    return true;
}

}  // namespace kova::editor

namespace kova::Model_function {

namespace RuleLabel {
// These follow the element's full name directly in a message, except testRun, which stands alone.
// The extern declarations in the header make the constants visible to other sources.
const QString push = QStringLiteral("的push_to规则代码中： ");
const QString pull = QStringLiteral("的pull_from规则代码中： ");
const QString partCreate = QStringLiteral("的Action_Cre规则代码中： ");
const QString partExit = QStringLiteral("的Action_Exit规则代码中： ");
const QString machineInput = QStringLiteral("的Action_Input规则代码中： ");
const QString machineOutput = QStringLiteral("的Action_Output 规则代码中： ");
const QString bufferInput = QStringLiteral("的Action _Input规则代码中： ");
const QString bufferOutput = QStringLiteral("的Action _Output规则代码中： ");
const QString equipmentInput = QStringLiteral("的Action_Input规则代码中： ");
const QString equipmentOutput = QStringLiteral("的Action_Output规则代码中： ");
const QString start = QStringLiteral("的Action_Start规则代码中： ");
const QString finish = QStringLiteral("的Action_Finish规则代码中： ");
const QString setupOn = QStringLiteral("的Setup_On规则代码中： ");
const QString setupResume = QStringLiteral("的Setup_Resume规则代码中： ");
const QString breakOn = QStringLiteral("的BreakDwn_On规则代码中： ");
const QString breakResume = QStringLiteral("的Break_Resume规则代码中： ");
const QString risingAction = QStringLiteral("的Rising_Action规则代码中： ");
const QString fallingAction = QStringLiteral("的Falling_Action规则代码中： ");
const QString testRun = QStringLiteral("用户自定义Action代码中： ");
}  // namespace RuleLabel

namespace {
// Translates one rule; the twin is written only when the rule is accepted.
template <typename Store>
bool one(const QString& fullName, const QString& labelText, const QString& typed, Store store)
{
    // Both 1 and 2 count as accepted. An empty rule is accepted too and stores an empty twin,
    // which clears an earlier translation.
    QString runnable;
    if (editor::replace_RuleWord(typed, fullName + labelText, runnable) == 0)
        return false;
    store(runnable);
    return true;
}

// The rules that machines and pipes share: setups and breakdowns, entry by entry.
template <typename E>
bool setupsAndBreakdowns(const QString& full, E& e)
{
    using namespace RuleLabel;
    // Entries are numbered from 1, and the twin goes back under the number its typed text was read
    // from.
    for (int k = 1; k <= e.num_Setup; ++k) {
        if (!one(full, setupOn, e.get_setupOn(k), [&](const QString& t) { e.set_setupOn0(k, t); }))
            return false;
        if (!one(full, setupResume, e.get_setupResume(k), [&](const QString& t) { e.set_setupResume0(k, t); }))
            return false;
    }
    for (int k = 1; k <= e.num_Break; ++k) {
        if (!one(full, breakOn, e.get_breakOn(k), [&](const QString& t) { e.set_breakOn0(k, t); }))
            return false;
        if (!one(full, breakResume, e.get_breakResume(k), [&](const QString& t) { e.set_breakResume0(k, t); }))
            return false;
    }
    return true;
}

// The && chain stops at the first refusal, so one message is shown and the later twins are not
// touched.
bool translatePart(const QString& full, Part& p)
{
    using namespace RuleLabel;
    return one(full, push, p.pushStr, [&](const QString& t) { p.pushStr0 = t; })
           && one(full, partCreate, p.actOnCre, [&](const QString& t) { p.actOnCre0 = t; })
           && one(full, partExit, p.actOnExit, [&](const QString& t) { p.actOnExit0 = t; });
}

// The pull rule comes last, after setups and breakdowns; the order decides which of several bad
// rules is reported.
bool translateMachine(const QString& full, machine& m)
{
    using namespace RuleLabel;
    return one(full, push, m.pushStr, [&](const QString& t) { m.pushStr0 = t; })
           && one(full, machineInput, m.actOnInputStr, [&](const QString& t) { m.actOnInputStr0 = t; })
           && one(full, machineOutput, m.actOnOutputStr, [&](const QString& t) { m.actOnOutputStr0 = t; })
           && one(full, start, m.actOnStartStr, [&](const QString& t) { m.actOnStartStr0 = t; })
           && one(full, finish, m.actOnFinishStr, [&](const QString& t) { m.actOnFinishStr0 = t; })
           && setupsAndBreakdowns(full, m)
           && one(full, pull, m.pullStr, [&](const QString& t) { m.pullStr0 = t; });
}

bool translateBuffer(const QString& full, buffer& b)
{
    using namespace RuleLabel;
    return one(full, push, b.pushStr, [&](const QString& t) { b.pushStr0 = t; })
           && one(full, bufferInput, b.actOnInputStr, [&](const QString& t) { b.actOnInputStr0 = t; })
           && one(full, bufferOutput, b.actOnOutputStr, [&](const QString& t) { b.actOnOutputStr0 = t; });
}

// Serves tanks and processors as well, which share the pipe record. Rising and falling actions are
// numbered from 1 like the setups.
bool translatePipe(const QString& full, pipe& e)
{
    using namespace RuleLabel;
    if (!(one(full, push, e.pushStr, [&](const QString& t) { e.pushStr0 = t; })
          && one(full, equipmentInput, e.actOnInputStr, [&](const QString& t) { e.actOnInputStr0 = t; })
          && one(full, equipmentOutput, e.actOnOutputStr, [&](const QString& t) { e.actOnOutputStr0 = t; })
          && one(full, start, e.actOnStartStr, [&](const QString& t) { e.actOnStartStr0 = t; })
          && one(full, finish, e.actOnFinishStr, [&](const QString& t) { e.actOnFinishStr0 = t; })
          && setupsAndBreakdowns(full, e)))
        return false;
    for (int k = 1; k <= e.num_Rising; ++k)
        if (!one(full, risingAction, e.get_risingActionStr(k), [&](const QString& t) { e.set_risingActionStr0(k, t); }))
            return false;
    for (int k = 1; k <= e.num_Falling; ++k)
        if (!one(full, fallingAction, e.get_fallingActionStr(k),
                 [&](const QString& t) { e.set_fallingActionStr0(k, t); }))
            return false;
    return one(full, pull, e.pullStr, [&](const QString& t) { e.pullStr0 = t; });
}
}  // namespace

// Has to run again whenever the order of all_Node changes, since the twins hold positions in it.
// An element whose slot lookup gives null is skipped and does not count as a refusal.
bool translate_Rules()
{
    using namespace Model_base;
    const int32_t count = n_Node;
    for (int32_t i = 1; i <= count; ++i) {
        const model& node = *all_Node[i];
        const QString& full = node.fullName();
        bool ok = true;
        switch (node.type_ID) {
        case NodeKind::Part:
            if (Part* p = part_At(node.ele_ID))
                ok = translatePart(full, *p);
            break;
        case NodeKind::Machine:
            if (machine* m = machine_At(node.ele_ID))
                ok = translateMachine(full, *m);
            break;
        case NodeKind::Buffer:
            if (buffer* b = buffer_At(node.ele_ID))
                ok = translateBuffer(full, *b);
            break;
        case NodeKind::Fluid:
            if (fluid* f = fluid_At(node.ele_ID))
                ok = one(full, RuleLabel::push, f->pushStr, [&](const QString& t) { f->pushStr0 = t; });
            break;
        case NodeKind::Pipe:
        case NodeKind::Tank:
        case NodeKind::Processor:
            if (pipe* e = pipe_At(node.ele_ID))
                ok = translatePipe(full, *e);
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace kova::Model_function
