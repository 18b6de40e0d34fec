// Writing a subtree in the model-file layout (and the short layout).
#include "engine/model/Drawings.h"
#include "engine/model/ModelTree.h"
#include "persistence/DrawingRecord.h"
#include "persistence/ElementRecords.h"
#include "persistence/FileLines.h"
#include "persistence/ModelFiles.h"
#include "platform/automation/Convert.h"
#include "platform/desktop/Desktop.h"
#include "engine/script/Declarations.h"

#include <QCryptographicHash>

namespace kova::Model_base {

using files::LineWriter;

namespace {

// The limit is inclusive: 32767 nodes are saved, 32768 are refused before the target file is
// opened.
constexpr int32_t kMaxSavedNodes = 32767;
const QString kModelTop = QStringLiteral("MM_Model");

// Counts with the same WalkQueue walk that writeLines uses, so the count written ahead of the
// records agrees with the number that follow.
int32_t countNodes(const ModelPtr& top)
{
    WalkQueue q;
    q.start(top);
    ModelPtr n;
    int32_t count = 0;
    while (q.next(n))
        ++count;
    return count;
}

// The node-count line: a model file and the modules of the model's own subtree carry 21 reserved
// fields in front of the count. Readers pass over them: a model file gives back those it was read
// with, every other file has them empty.
QString countLine(const QString& topFullName, int32_t count)
{
    const QString number = vb::numberLineInt(count);
    if (topFullName != kModelTop && !topFullName.contains(QLatin1String("MM_Model_")))
        return number;
    QString prefix;
    // Exactly kReservedFields separators are written, however many entries count_Reserved has. A
    // backslash inside an entry is removed because it would read as one more separator and shift
    // the count.
    for (int f = 0; f < kReservedFields; ++f) {
        if (topFullName == kModelTop && f < count_Reserved.size())
            prefix += files::single_Line(count_Reserved[f]).remove(QLatin1Char('\\'));
        prefix += QLatin1Char('\\');
    }
    return prefix + number;
}

void writeNodeRecord(LineWriter& w, const model& x, bool isTop, bool shortLayout)
{
    w.text(x.name);
    w.text(x.fullName());
    w.number(x.num_Dis);
    // Lists go out as their length, then items 1 to that length, so a count and its loop have to
    // change together. The short layout puts only the item's number here and leaves the drawing
    // records to writeTrailer.
    for (int t = 1; t <= x.num_Dis; ++t) {
        if (shortLayout)
            w.number(x.get_displayItem(t));
        else
            Model_files::write_DrawingRecord(w, x.get_displayItem(t));
    }
    w.text(x.instance_Father);
    w.number(x.Qty);
    for (int o = 1; o <= x.Qty; ++o)
        w.number(x.get_eleID(o).toInt());
    w.number(static_cast<int>(x.type_ID));
    w.number(x.N);
    if (is_FunctionKind(x.type_ID))
        w.escaped(x.initial_ValueS);
    else
        w.text(x.initial_ValueS);
    w.text(x.data_EXCEL_fileName);
    w.text(x.data_EXCEL_sheetName);
    w.text(x.data_EXCEL_rangeName);
    w.number(x.num_var);
    for (int t = 1; t <= x.num_var; ++t) {
        w.escaped(x.get_varType(t));
        w.escaped(x.get_varStr(t));
    }
    w.escaped(x.funcStr);
    if (!shortLayout)
        w.escaped(x.funcStr_RTF);
    w.number(x.ele_ID);
    Model_files::write_KindRecord(w, x, !shortLayout);
    w.number(x.num_Child);
    // Only the top node's record ends without a parent line; a lower node without a parent still
    // gets an empty one.
    if (!isTop)
        w.text(x.parent ? x.parent->fullName() : QString());
}

void writeLeading(LineWriter& w, const model& top, int32_t count, bool shortLayout)
{
    // The short layout starts without names, and its count has no reserved fields. It writes
    // init_ActionStr for any top, where the full layout does so only for MM_Model.
    if (shortLayout) {
        w.escaped(init_ActionStr);
        w.number(count);
        w.escaped(custom_ActionStr);
        return;
    }
    w.text(top.fullName());
    if (top.fullName() == kModelTop) {
        w.escaped(init_ActionStr);
        w.escaped(init_ActionStr_RTF);
    }
    w.text(top.name);
    w.line(countLine(top.fullName(), count));
    w.escaped(custom_ActionStr);
    w.escaped(custom_ActionStr_RTF);
}

// The marker and the drawing count close both layouts. Drawing records follow only in the short
// one, since the full layout has written each node's drawings inside its record.
void writeTrailer(LineWriter& w, bool shortLayout)
{
    w.text(QStringLiteral("开始保存布局绘图信息"));
    w.number(Model_drawings::count_DrawItems());
    if (!shortLayout)
        return;
    for (int i : Model_drawings::used_Slots())
        Model_files::write_DrawingRecord(w, i);
}

void writeLines(LineWriter& w, const ModelPtr& top, int32_t count, bool shortLayout)
{
    w.setPlace(top->fullName());
    writeLeading(w, *top, count, shortLayout);
    WalkQueue q;
    q.start(top);
    ModelPtr x;
    while (q.next(x)) {
        // Set before the record is written, so that an unmappable character can be reported with
        // its node.
        w.setPlace(x->fullName());
        writeNodeRecord(w, *x, x == top, shortLayout);
    }
    writeTrailer(w, shortLayout);
}

bool writeModel(const ModelPtr& top, bool shortLayout)
{
    const QString path = cur_FilePath;
    const int32_t count = top ? countNodes(top) : 0;
    if (count > kMaxSavedNodes) {
        desktop().msgBox(QStringLiteral("保存的模型节点数量") + QString::number(count)
                         + QStringLiteral("超过上限32767，文件未保存，请核查！"));
        return false;
    }
    textfile::Writer out;
    textfile::FileResult result = out.open(files::native_Path(path, true));
    // Without a top nothing is written or committed, and the function returns false, with no
    // message unless the open itself failed.
    if (result.ok() && top) {
        LineWriter w(out);
        writeLines(w, top, count, shortLayout);
        // A character the code page cannot hold would be written as "?": the save is refused
        // and the old file stays.
        if (!w.unmappable().isEmpty()) {
            out.cancel();
            files::report_SaveFailure(QStringLiteral("模型文件 "), path, files::unmappable_Reason(QStringLiteral("节点 "), w));
            return false;
        }
        // The commit's result replaces the open's, so one report below serves a failure of either.
        result = out.commit();
    }
    if (!result.ok()) {
        files::report_SaveFailure(QStringLiteral("模型文件 "), path, result.description());
        return false;
    }
    return top != nullptr;
}

}  // namespace

bool save_ModelMDL(const ModelPtr& top) { return writeModel(top, false); }

// Feeds the lines of a full-layout save to SHA-1 instead of a file, so the digest also covers the
// global action texts and not just the tree. Neither the node limit nor the code-page check
// applies here, and a null top gives an empty array.
QByteArray save_Digest(const ModelPtr& top)
{
    if (!top)
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha1);
    LineWriter w(digest);
    writeLines(w, top, countNodes(top), false);
    return digest.result();
}
bool save_ModelSim(const ModelPtr& top) { return writeModel(top, true); }

}  // namespace kova::Model_base
