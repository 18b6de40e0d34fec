// Reading a model or module file under a target node, as one transaction.
#include "datatables/Mdata.h"
#include "engine/model/Drawings.h"
#include "engine/model/LayoutHooks.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/ExpressionText.h"
#include "engine/model/ModelTree.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/Shift.h"
#include "engine/model/TreeMirror.h"
#include "engine/model/TreeSync.h"
#include "engine/run/RunControl.h"
#include "persistence/DrawingRecord.h"
#include "persistence/ElementRecords.h"
#include "persistence/FileLines.h"
#include "persistence/ModelFiles.h"
#include "persistence/ReadContext.h"
#include "platform/automation/VbError.h"
#include "platform/desktop/Desktop.h"
#include "platform/textfile/ProgramFolder.h"
#include "engine/script/Declarations.h"

#include <QHash>
#include <QImage>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace kova::Model_base {

QString cur_FilePath;
int file_ErrID = 0;
QStringList count_Reserved;

ModelFileCalls& file_Calls()
{
    static ModelFileCalls calls;
    return calls;
}

namespace {

using files::LineReader;
using files::ReadStop;
using Model_files::ReadContext;

const QString kErrorStop = QStringLiteral("打开文件失败，文件版本不匹配，请查阅！");
const QString kNotAModel = QStringLiteral("打开文件失败，所选文件不是模型文件（模型文件以模型节点的全名开头，如 MM_Model），请核查！");
// Pictures are decoded with a bound on the memory they may take: a file claiming a huge picture
// is refused instead of exhausting memory.
constexpr int kPictureLimitMb = 256;

// A refusal (beep first) or a failure with the system's message.
struct Stop {
    QString message;
    bool beep = false;
};

// Only a regular file is opened: a pipe named by a model file would make the read wait for ever.
bool decodePicture(const QString& nativePath, QImage& picture)
{
    picture = QImage();
    if (!QFileInfo(nativePath).isFile())
        return false;
    QImageReader reader(nativePath);
    reader.setAllocationLimit(kPictureLimitMb);
    picture = reader.read();
    return !picture.isNull();
}

// The tree picture of a node read from a file: the last row of the table that holds.
int treePicture(const model& n)
{
    const int t = static_cast<int>(n.type_ID);
    const bool element = n.ele_ID > 0;
    const QString& tag = n.initial_ValueS;
    int picture = t;
    if (is_VariableKind(n.type_ID))
        picture = 10;
    if (is_FunctionKind(n.type_ID))
        picture = 35;
    if (t >= 2 && t <= 4 && element)
        picture = t + 5;
    if (t >= 15 && t <= 18)
        picture = element ? t + 1 : t - 3;
    if (tag == QLatin1String("PieChart"))
        picture = 20;
    if (tag == QLatin1String("TimeSeries"))
        picture = 21;
    struct Group {
        const char* tag;
        int type;
        int defined;
        int undefined;
    };
    static const Group groups[] = {{"Vehicle", 4, 25, 22}, {"Track", 1, 26, 23}, {"Conveyor", 1, 27, 24},
                                   {"Labor", 1, 30, 29},   {"Path", 1, 34, 33},  {"Plan", 1, 37, 37},
                                   {"Bom", 1, 38, 38},     {"Station", 1, 39, 39}, {"TStation", 1, 40, 40}};
    for (const Group& g : groups)
        if (tag == QLatin1String(g.tag) && t == g.type)
            picture = element ? g.defined : g.undefined;
    if (t >= 19 && t <= 21)
        picture = 28;
    if (t == 22)
        picture = element ? 32 : 31;
    if (t == 23)
        picture = 5;
    if (t == 3)
        if (const buffer* b = buffer_At(n.ele_ID); b && b->used_ID == BufferRole::LaborCamp)
            picture = 36;  // a machine's labour work place stays a buffer: only a camp shows as one
    return picture;
}

// A picture the read cannot show: an icon's or the background's that is not found, that is there
// but no picture (a folder, a device, a file that does not decode), or a background too large for
// the canvas.
enum class Missing { Icon, Background, IconNoPicture, BackgroundNoPicture, LargeBackground };
// What an icon's picture path names: a picture that shows, nothing, or something that is no
// picture.
enum class PictureFound { Shows, Missing, NoPicture };

class FileReader {
public:
    FileReader(LineReader& r, const ModelPtr& target, ReadContext& tx) : r_(r), target_(target), tx_(tx) {}

    // Steps of the read up to the trailer; the top node, attached under the target.
    ModelPtr run()
    {
        readLeading();
        for (int i = 1; i <= count_; ++i)
            readNode(i == 1);
        placeInstanceLinks();
        add_LoadedNodes(top_);
        if (!systemRead_)
            moveDrawingRefs();
        renumberFluids();
        r_.text();  // the trailer: its marker and the drawing count are read past
        r_.text();
        Model_drawings::max_DrawID += highestIndex_;
        if (!systemRead_)
            renumberInstances();
        return top_;
    }

    bool wholeModel() const { return wholeModel_; }
    const std::vector<PlacedName>& placed() const { return placed_; }
    int highestIndex() const { return highestIndex_; }
    bool hasBackground() const { return !backgroundPath_.isEmpty(); }
    const QString& backgroundPath() const { return backgroundPath_; }
    const QImage& background() const { return background_; }
    // The first picture of the file that could not be shown (its item is kept without it).
    const QString& missingPicture() const { return missing_; }
    Missing missingKind() const { return missingKind_; }
    // The reserved fields of a whole model's node-count line.
    const QStringList& reserved() const { return reserved_; }

private:
    // ---- the leading lines: the stored top name, the actions, the name checks, the node count ----
    void readLeading()
    {
        if (r_.atEnd())
            throw Stop{kNotAModel};
        storedTop_ = r_.text();
        if (textfile::encode(storedTop_).startsWith("\xEF\xBB\xBF"))
            throw ReadStop{QStringLiteral("文件以UTF-8的字节顺序标记开头，模型文件须为GBK编码的文本"), 1};
        // Every model and module file begins with its top node's full name: a file that does not
        // is no model file of any version.
        if (!isFullName(storedTop_))
            throw Stop{kNotAModel};
        wholeModel_ = storedTop_ == QLatin1String("MM_Model");
        systemRead_ = storedTop_.compare(QLatin1String("MM_System"), Qt::CaseInsensitive) == 0;
        if (storedTop_.compare(target_->fullName(), Qt::CaseInsensitive) == 0)
            throw Stop{QStringLiteral("输入的模型与当前模型节点同名，请核查！import_Fullname ==") + storedTop_, true};
        if (wholeModel_) {
            init_ActionStr = r_.escaped();
            init_ActionStr_RTF = r_.escaped();
        }
        topName_ = r_.text();
        const bool inModel = storedTop_.contains(QLatin1String("MM_Model_"));
        if (inModel) {
            const model* first = model_Root && model_Root->Child_Head ? model_Root->Child_Head->NextNode.get() : nullptr;
            if (first && nameTaken(*first))
                throw Stop{QStringLiteral("导入的模组的名称与当前模型中的节点: ") + first->fullName() + QLatin1Char('_') + topName_
                               + QStringLiteral("同名，请更名此元素以导入模组！"),
                           true};
        }
        if (nameTaken(*target_))
            throw Stop{QStringLiteral("导入的模组的名称：") + topName_
                           + QStringLiteral(" 与目的地模组中的其他元素重名，请更名此元素或选择其他的目标模组！"),
                       true};
        const QString countLine = r_.text();
        if (wholeModel_ || inModel) {
            const QStringList fields = countLine.split(QLatin1Char('\\'));
            if (fields.size() < 22)
                throw ReadStop{QStringLiteral("节点数量行缺少其前面的21个保留字段")};
            count_ = files::count_In(fields[21]);
            if (wholeModel_)
                reserved_ = fields.mid(0, kReservedFields);
        } else {
            count_ = files::count_In(countLine);
        }
        if (count_ < 1)
            throw ReadStop{QStringLiteral("节点数量小于1")};
        const QString custom = r_.escaped();
        const QString customRtf = r_.escaped();
        if (wholeModel_) {
            custom_ActionStr = custom;
            custom_ActionStr_RTF = customRtf;
        }
    }

    static bool isFullName(const QString& line)
    {
        static const QRegularExpression name(QStringLiteral("^MM_\\S+$"), QRegularExpression::CaseInsensitiveOption);
        return name.match(line).hasMatch();
    }

    bool nameTaken(const model& parent) const
    {
        int16_t code = 0;
        check_NodeName(topName_, parent, code);
        return code != 0;
    }

    // ---- one node record ----
    void readNode(bool first)
    {
        ModelPtr node = model::create();
        node->name = r_.text();
        node->setFullName(r_.text());
        if (first)
            attachTop(node);
        readDrawings(*node);
        node->instance_Father = r_.text();
        node->Qty = bounded(model::kMaxGroupIds);
        for (int o = 1; o <= node->Qty; ++o)
            node->set_eleID(r_.int16(), o);
        node->type_ID = static_cast<NodeKind>(r_.int16());
        node->N = r_.int16();
        const bool function = is_FunctionKind(node->type_ID);
        node->initial_ValueS = function ? r_.escaped() : r_.text();
        node->initial_Value = function ? 0.0f : static_cast<float>(files::line_Number(node->initial_ValueS));
        node->data_EXCEL_fileName = r_.text();
        node->data_EXCEL_sheetName = r_.text();
        node->data_EXCEL_rangeName = r_.text();
        node->num_var = bounded(model::kMaxParams);
        for (int t = 1; t <= node->num_var; ++t) {
            node->set_varType(r_.escaped(), t);
            node->set_varStr(r_.escaped(), t);
        }
        node->funcStr = r_.escaped();
        node->funcStr_RTF = r_.escaped();
        node->ele_ID = r_.int16();
        Model_files::read_KindRecord(r_, *node, tx_);
        r_.int16();  // the stored child count: a node's children are those this read attaches
        const QString stored = node->fullName();
        model* parent = first ? target_.get() : findParent(r_.text());
        if (!wholeModel_)
            place(*node, *parent);
        addTreeEntry(*node, parent->fullName());
        if (!first)
            add_Child(*parent, node);
        if (!byName_.contains(stored))
            byName_.insert(stored, node.get());
        parentCache_ = first ? node.get() : parent;
        parentCacheStored_ = first ? stored : parentStored_;
    }

    // A module's node takes the full name of its place under the target (its items their owner
    // name): one saved from elsewhere in this model would otherwise share its original's names.
    void place(model& node, const model& parent)
    {
        QString full = (&parent == target_.get() && parent.name == QLatin1String("Root")
                            ? QStringLiteral("MM_")
                            : parent.fullName() + QLatin1Char('_'))
                       + node.name;
        full.remove(QLatin1Char(' '));
        if (full == node.fullName())
            return;
        placed_.push_back({node.fullName(), full, node.type_ID});
        for (int k = 1; k <= node.num_Dis; ++k)
            if (drawings* d = Model_drawings::item(node.get_displayItem(k)); d && d->model_Name == node.fullName())
                d->model_Name = full;
        node.setFullName(full);
        if (is_VariableKind(node.type_ID) && node.data)
            node.data->name = base_Name(full);
    }

    // Group links stored with the old names follow their heads.
    void placeInstanceLinks()
    {
        if (placed_.empty())
            return;
        QHash<QString, QString> moved;
        for (const PlacedName& p : placed_)
            moved.insert(p.stored.toCaseFolded(), p.placed);
        WalkQueue q;
        q.start(top_);
        for (ModelPtr n; q.next(n);)
            if (const auto it = moved.constFind(n->instance_Father.toCaseFolded()); it != moved.constEnd())
                n->instance_Father = it.value();
    }

    void attachTop(const ModelPtr& node)
    {
        add_Child(*target_, node);
        top_ = node;
        tx_.on_Rollback([node] { unlink_Node(node); });
    }

    // The parent of a record: the previous record's parent, else the node of that full name read
    // so far. A parent line that names no node read so far does not fit the file's layout.
    model* findParent(const QString& fullName)
    {
        parentStored_ = fullName;
        if (parentCache_ && fullName.compare(parentCacheStored_, Qt::CaseInsensitive) == 0)
            return parentCache_;
        model* found = byName_.value(fullName, nullptr);
        if (!found)
            throw ReadStop{QStringLiteral("父节点 ") + fullName + QStringLiteral(" 不在此前读入的节点中")};
        return found;
    }

    void addTreeEntry(const model& node, const QString& parentKey)
    {
        if (model_tree().add(parentKey, controls::Relation::Child, node.fullName(), node.name, treePicture(node)) == 0)
            throw ReadStop{QStringLiteral("节点 ") + node.fullName() + QStringLiteral(" 在模型树中重复或没有父节点")};
        if (&node == top_.get())
            tx_.on_Rollback([key = node.fullName()] { model_tree().remove(key); });
    }

    int bounded(int high)
    {
        const int v = r_.int16();
        if (v < 0 || v > high)
            throw ReadStop{files::count_OutOfRange(v, high)};
        return v;
    }

    // ---- a node's drawing records ----
    void readDrawings(model& node)
    {
        node.num_Dis = bounded(model::kMaxDisplayItems);
        for (int t = 1; t <= node.num_Dis; ++t) {
            const int stored = r_.int16();
            if (stored > highestIndex_)
                highestIndex_ = stored;
            const int index = stored + tx_.drawBase;
            if (stored < 1 || index > Model_drawings::kPoolSize)
                throw Stop{drawingOutOfRange(stored)};
            auto item = std::make_shared<drawings>();
            int visible = 0;
            Model_files::read_DrawingRecord(r_, visible, *item);
            placeItem(index, visible, item);
            node.set_displayItem_openModel(index, t);
            if (item->typeID == DrawKind::Icon)
                iconPicture(*item);
            else if (item->typeID == DrawKind::Background && !item->str.isEmpty())
                backgroundPicture(item->str);
        }
    }

    // The refusal of a drawing address the pool cannot take, with the line and the value as the
    // other refusals give them.
    QString drawingOutOfRange(int stored) const
    {
        const int base = tx_.drawBase;
        QString cause = QStringLiteral("绘图地址 ") + QString::number(stored) + QStringLiteral(" 不在 1 到 ")
                        + QString::number(Model_drawings::kPoolSize - base) + QStringLiteral(" 之间");
        if (base > 0)
            cause += QStringLiteral("（已有绘图占用到第 ") + QString::number(base) + QStringLiteral(" 个，共 ")
                     + QString::number(Model_drawings::kPoolSize) + QStringLiteral(" 个）");
        return QStringLiteral("open_ModelMDL: 绘图地址超限，模型读入失败，请核查！（第 ") + QString::number(r_.lineNumber())
               + QStringLiteral(" 行：") + cause + QStringLiteral("）");
    }

    void placeItem(int index, int visible, const DrawingPtr& item)
    {
        using namespace Model_drawings;
        tx_.keep(all_Draw, index);
        tx_.keep_Flag(draw_Used, index);
        tx_.keep_Flag(draw_Visible, index);
        draw_Used[size_t(index)] = 1;
        draw_Visible[size_t(index)] = visible;
        all_Draw[size_t(index)] = item;
    }

    // An icon's picture must be a file a model may name (icon_File) that decodes. An item whose
    // picture cannot be shown keeps everything else and goes on without it (no picture text, so
    // no redraw looks for it again, and the path kept aside for the next save); the first missing
    // picture of the read is told once the read is complete.
    void iconPicture(drawings& item)
    {
        if (const PictureFound found = item.str.isEmpty() ? PictureFound::Shows : iconFound(item.str);
            found != PictureFound::Shows) {
            noteMissing(item.str, found == PictureFound::NoPicture ? Missing::IconNoPicture : Missing::Icon);
            item.str.clear();
        } else {
            item.missing_Picture.clear();
        }
        const int32_t slot = Model_drawings::new_ImageSlot();
        if (slot < 1)
            throw Stop{QStringLiteral("绘图区图标地址用尽，请检查！")};
        tx_.on_Rollback([slot] { Model_drawings::image_Used[size_t(slot)] = 0; });
        if (slot > Model_drawings::max_ImageID)
            Model_drawings::max_ImageID = slot;
        tx_.imageSlots.push_back(slot);
        item.icon_ID = slot;
    }

    // Many items show the same picture: each is looked for and decoded once per read.
    PictureFound iconFound(const QString& held)
    {
        auto known = pictures_.constFind(held);
        if (known == pictures_.constEnd()) {
            const QString file = Model_files::icon_File(held);
            QImage picture;
            const PictureFound found = !file.isEmpty() ? (decodePicture(file, picture) ? PictureFound::Shows : PictureFound::NoPicture)
                                       : Model_files::icon_Named(held) ? PictureFound::NoPicture
                                                                       : PictureFound::Missing;
            known = pictures_.insert(held, found);
        }
        return known.value();
    }

    // A background picture is read from the path as stored; it is shown once the read is complete.
    // One that cannot be shown is told like an icon's; the item keeps its path.
    void backgroundPicture(const QString& path)
    {
        QString native = path;
        native.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A picture past the canvas's pixels is not decoded at all (only a plain file is opened).
        if (const QSize size = QFileInfo(native).isFile() ? QImageReader(native).size() : QSize();
            size.isValid() && !Model_drawings::canvas_Holds(size.width(), size.height())) {
            noteMissing(path, Missing::LargeBackground);
            return;
        }
        QImage picture;
        if (!decodePicture(native, picture)) {
            noteMissing(path, QFileInfo::exists(native) ? Missing::BackgroundNoPicture : Missing::Background);
            return;
        }
        background_ = picture;
        backgroundPath_ = path;
    }

    void noteMissing(const QString& path, Missing kind)
    {
        if (missing_.isEmpty()) {
            missing_ = path;
            missingKind_ = kind;
        }
    }

    // ---- after the records: drawing references and fluid ids follow their new slots ----
    void moveDrawingRefs()
    {
        const int base = tx_.drawBase;
        auto up = [base](auto& ref) {
            if (ref > 0)
                ref += base;
        };
        for (int s : parts_InUse(tx_.partMark + 1))
            up(all_Part[size_t(s)]->icon_ID);
        for (int s : buffers_InUse(tx_.bufferMark + 1))
            up(all_Buffer[size_t(s)]->icon_ID);
        for (int s : machines_InUse(tx_.machineMark + 1))
            up(all_Machine[size_t(s)]->icon_ID);
        for (int s : pipes_InUse(tx_.pipeMark + 1))
            up(all_Pipe[size_t(s)]->draw_ID);
    }

    // Fluid ids stored in the file name the fluids of the same file: they follow them to their
    // new slots (ids of fluids the file does not hold stay as stored).
    void renumberFluids()
    {
        const auto& map = tx_.fluidIds;
        if (map.isEmpty())
            return;
        auto follow = [&map](int& id) {
            if (id > 0)
                id = map.value(id, id);
        };
        for (int s : pipes_InUse(tx_.pipeMark + 1)) {
            pipe& p = *all_Pipe[size_t(s)];
            follow(p.initial_Fluid);
            follow(p.input_Type);
            follow(p.output_Type);
        }
        for (int s : fluids_InUse(tx_.fluidMark + 1)) {
            fluid& f = *all_Fluid[size_t(s)];
            for (int m = 1; m <= f.num_Mixture; ++m) {
                int id = f.get_mixFluidID(m);
                follow(id);
                f.set_mixFluidID(m, id);
            }
        }
    }

    void renumberInstances()
    {
        WalkQueue q;
        q.start(top_);
        ModelPtr n;
        while (q.next(n)) {
            const std::vector<int>* table = n->type_ID == NodeKind::Machine  ? &mac_NewID
                                            : n->type_ID == NodeKind::Buffer ? &buf_NewID
                                            : n->type_ID == NodeKind::Part   ? &prt_NewID
                                                                             : nullptr;
            if (!table)
                continue;
            for (int o = 1; o <= n->Qty; ++o) {
                const int j = n->get_eleID(o).toInt();
                if (j < 1)
                    continue;
                if (j >= static_cast<int>(table->size()))
                    throw ReadStop{QStringLiteral("实例编号 ") + QString::number(j) + QStringLiteral(" 超出范围")};
                n->set_eleID((*table)[size_t(j)], o);
            }
        }
    }

    LineReader& r_;
    ModelPtr target_;
    ReadContext& tx_;
    QString storedTop_;
    QString topName_;
    bool wholeModel_ = false;
    bool systemRead_ = false;
    int count_ = 0;
    int highestIndex_ = 0;
    ModelPtr top_;
    model* parentCache_ = nullptr;
    QString parentCacheStored_;  // the stored full names of the cached parent and the last parent line
    QString parentStored_;
    std::vector<PlacedName> placed_;
    QHash<QString, model*> byName_;
    QString backgroundPath_;
    QImage background_;
    QHash<QString, PictureFound> pictures_;
    QString missing_;
    Missing missingKind_ = Missing::Icon;
    QStringList reserved_;
};

// What the read says of the first picture it could not show.
QString missingText(Missing kind, const QString& shown)
{
    switch (kind) {
    case Missing::Icon: return QStringLiteral("找不到图标文件：") + shown + QStringLiteral(" 打开文件失败，请核查！");
    case Missing::Background:
        return QStringLiteral("找不到背景图片文件：") + shown + QStringLiteral(" 打开文件失败，请核查！");
    case Missing::IconNoPicture:
        return QStringLiteral("图标文件：") + shown + QStringLiteral(" 不是可以显示的图片，打开文件失败，请核查！");
    case Missing::BackgroundNoPicture:
        return QStringLiteral("背景图片文件：") + shown + QStringLiteral(" 不是可以显示的图片，打开文件失败，请核查！");
    case Missing::LargeBackground:
        return QStringLiteral("背景图片文件：") + shown + QStringLiteral(" 尺寸过大，未显示，请核查！");
    }
    return {};
}

// What a complete read shows: picture controls, the background, the layout, the tidied tree.
void showRead(const FileReader& reader, const ReadContext& tx, const ModelPtr& top)
{
    if (!reader.missingPicture().isEmpty())
        desktop().msgBox(missingText(reader.missingKind(), textfile::shown_Path(reader.missingPicture())));
    if (reader.wholeModel())
        count_Reserved = reader.reserved();
    for (int32_t slot : tx.imageSlots)
        if (slot > tx.imageMark)
            layoutHooks().createImageControl(slot);
    if (reader.hasBackground()) {
        // The canvas takes the picture's size (twips, 15 to the pixel) and so does the sheet.
        Model_drawings::sheet_W = static_cast<float>(reader.background().width() * 15);
        Model_drawings::sheet_H = static_cast<float>(reader.background().height() * 15);
    }
    if ((reader.hasBackground() || reader.wholeModel()) && file_Calls().load_Background)
        file_Calls().load_Background(reader.backgroundPath(), reader.background());
    if (const auto& redraw = frmMDI::layout_Calls().redraw_Layout)
        redraw();
    tidy_modelTree(top);
    if (!reader.wholeModel() && reader.highestIndex() > 0 && file_Calls().place_Module)
        file_Calls().place_Module(top);
}

}  // namespace

ReadResult open_ModelMDL(const ModelPtr& target, ModelPtr& top, std::vector<PlacedName>* placed)
{
    if (placed)
        placed->clear();
    textfile::Reader in;
    if (!target || !in.open(files::native_Path(cur_FilePath)).ok()) {
        file_ErrID = 1;
        return ReadResult::OpenFailed;
    }
    LineReader lines(in);
    ReadContext tx;
    FileReader reader(lines, target, tx);
    QString message = kErrorStop;
    bool beep = false;
    bool refused = false;
    // The line and the cause follow the system's message.
    auto where = [&lines](const QString& cause, int line = 0) {
        return kErrorStop + QStringLiteral("（第 ") + QString::number(line > 0 ? line : lines.lineNumber())
               + QStringLiteral(" 行：") + cause + QStringLiteral("）");
    };
    try {
        ModelPtr read = reader.run();
        in.close();
        tx.commit();
        showRead(reader, tx, read);
        top = read;
        if (placed)
            *placed = reader.placed();
        return ReadResult::Done;
    } catch (const Stop& s) {
        message = s.message;
        beep = refused = s.beep;
    } catch (const ReadStop& s) {
        message = where(s.detail, s.line);
    } catch (const VbError& e) {
        message = where(e.description);
    } catch (const std::bad_alloc&) {
        message = where(QStringLiteral("内存不足"));
    }
    in.close();
    tx.rollback();
    file_ErrID = 1;
    if (beep)
        desktop().beep();
    desktop().msgBox(message);
    return refused ? ReadResult::Refused : ReadResult::Failed;
}

void reset_ModelFiles()
{
    cur_FilePath.clear();
    count_Reserved.clear();
    file_ErrID = 0;
    std::fill(mac_NewID.begin(), mac_NewID.end(), 0);
    std::fill(buf_NewID.begin(), buf_NewID.end(), 0);
    std::fill(prt_NewID.begin(), prt_NewID.end(), 0);
}

}  // namespace kova::Model_base
