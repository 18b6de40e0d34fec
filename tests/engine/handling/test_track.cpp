// The Track composite: its children in order with their settings and roles, the generated rules
// word for word, and the mode worked out from destination, source and push rule.
#include "../model/ModelTestSupport.h"

#include "datatables/Mdata.h"
#include "engine/handling/TrackGroup.h"
#include "engine/model/Buffer.h"
#include "engine/model/EventCalendar.h"
#include "engine/model/ElementSlots.h"
#include "engine/model/Machine.h"
#include "engine/model/NodeLookup.h"
#include "engine/model/TreeMirror.h"

using namespace kova;
using namespace kova::Model_base;
using kova::test::ModelTest;

namespace {

// Builds Track groups from settings and checks their hidden children: names and order, initial
// values, roles and the generated script rules. create_TrackGroup turns one node into a group of
// variables, machines and buffers whose rules refer to each other by full name, and init_track
// later finds the stations again by name and restores their roles. The fixture makes a Track in
// the main module and reaches a child in two steps, by name to the tree node and by its ele_ID to
// the machine or buffer. The rules pass a vehicle from the path buffer through unloading,
// reassembly and loading to the routing machine, as far as the mode in key_in asks for it.
class TrackTest : public ModelTest {
protected:
    // With no arguments the settings keep their defaults, which is the Track that the palette
    // gives. Tests that build several have to pass different names.
    ModelPtr track(const TrackSettings& s = {}, const QString& name = QStringLiteral("Track1"))
    {
        ModelPtr g = make(main(), name, CreateKind::Track);
        EXPECT_TRUE(create_TrackGroup(*g, s));
        return g;
    }
    static model& child(const model& g, const char* name)
    {
        ModelPtr c;
        find_ChildByName(g, QString::fromLatin1(name), c);
        EXPECT_TRUE(c) << name;
        return *c;
    }
    // The name leads to the tree node and the node's ele_ID to the machine in its slot; buf() does
    // the same for buffers.
    static machine& mac(const model& g, const char* name) { return *machine_At(child(g, name).ele_ID); }
    static buffer& buf(const model& g, const char* name) { return *buffer_At(child(g, name).ele_ID); }
};

TEST_F(TrackTest, ModeTable)
{
    // Only whether a text is empty matters. With a push rule the mode is 1 for passing through, 2
    // with a destination, 3 with a source and 4 with both. Without one it is 0 if the other two
    // are empty as well; a destination or source alone then gives an empty text, which means no
    // valid mode.
    const struct {
        const char *unloadTo, *loadFrom, *push, *mode;
    } cases[] = {
        {"", "", "", "0"},  {"", "", "p", "1"},  {"u", "", "p", "2"}, {"", "l", "p", "3"},
        {"u", "l", "p", "4"}, {"u", "", "", ""},  {"", "l", "", ""},  {"u", "l", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(track_Mode(QString::fromLatin1(c.unloadTo), QString::fromLatin1(c.loadFrom),
                             QString::fromLatin1(c.push)),
                  QString::fromLatin1(c.mode))
            << c.unloadTo << '|' << c.loadFrom << '|' << c.push;
}

TEST_F(TrackTest, PaletteTrackHasItsChildrenInOrderWithSettingsAndRoles)
{
    ModelPtr g = track();
    EXPECT_EQ(g->ele_ID, 1);
    // The whole list is compared, so an extra, missing or moved child fails. The variables come
    // before the stations that refer to them.
    EXPECT_EQ(childNames(*g),
              (QStringList{"physical_length", "unload_T", "capacity", "unloadto_Name", "load_T", "num_unloadStr",
                           "num_loadStr", "loadfrom_Name", "key_in", "num_unload", "num_load", "num_Ass",
                           "cacu_unloadNum", "GPBrouting_Mac", "GPBunload_bf", "GPBload_bf", "GPBpath_bf",
                           "GPBload_Mac", "GPBassem_Mac", "GPBsort_Mac", "GPBunload_Mac"}));
    // The generated rules use these variables by full name, so a name changed here has to change
    // in the rule texts too. key_in starts at 0, the mode for no destination, source or push rule.
    const struct {
        const char* name;
        NodeKind kind;
        const char* initial;
    } vars[] = {
        {"physical_length", NodeKind::VarText, "100"}, {"unload_T", NodeKind::VarText, "0"},
        {"capacity", NodeKind::VarInteger, "1"},       {"unloadto_Name", NodeKind::VarText, ""},
        {"load_T", NodeKind::VarText, "0"},            {"num_unloadStr", NodeKind::VarText, "All"},
        {"num_loadStr", NodeKind::VarText, "1"},       {"loadfrom_Name", NodeKind::VarText, ""},
        {"key_in", NodeKind::VarInteger, "0"},         {"num_unload", NodeKind::VarInteger, "0"},
        {"num_load", NodeKind::VarInteger, "0"},       {"num_Ass", NodeKind::VarInteger, "0"},
        {"cacu_unloadNum", NodeKind::VarInteger, "0"},
    };
    for (const auto& v : vars) {
        EXPECT_EQ(child(*g, v.name).type_ID, v.kind) << v.name;
        EXPECT_EQ(child(*g, v.name).data->data_S, QString::fromLatin1(v.initial)) << v.name;
    }
    // GPBload_Mac takes 1+num_load items, the vehicle and the parts to load, and GPBassem_Mac
    // takes num_Ass. Both are variable names, so the counts can differ from one vehicle to the
    // next. Role 0 marks the machines that have no role of their own.
    const struct {
        const char* name;
        int type, role;
        const char *ct, *in;
    } macs[] = {
        {"GPBrouting_Mac", MachineType::Production, MachineRole::TrackRouting, "0", "1"},
        {"GPBload_Mac", MachineType::Assembly, MachineRole::TrackLoad, "0", "1+MM_Model_Track1_num_load"},
        {"GPBassem_Mac", MachineType::Assembly, 0, "0", "MM_Model_Track1_num_Ass"},
        {"GPBsort_Mac", MachineType::Production, 0, "0", "1"},
        {"GPBunload_Mac", MachineType::De_assembly, MachineRole::TrackUnload, "0", "1"},
    };
    for (const auto& m : macs) {
        // Adds the machine's name to the failure message of the checks in this round.
        SCOPED_TRACE(m.name);
        machine& x = mac(*g, m.name);
        EXPECT_EQ(x.mac_typeID, m.type);
        EXPECT_EQ(x.used_ID, m.role);
        EXPECT_EQ(x.ct, QString::fromLatin1(m.ct));
        EXPECT_EQ(x.input_NumStr, QString::fromLatin1(m.in));
        EXPECT_EQ(x.output_NumStr, QStringLiteral("1"));
    }
    EXPECT_EQ(buf(*g, "GPBpath_bf").bf_Type, BufferMode::Path);
    EXPECT_EQ(buf(*g, "GPBpath_bf").num_limit, 1);
    // The path buffer carries the track's length as text in thre_T and its capacity as the limit.
    EXPECT_EQ(buf(*g, "GPBpath_bf").thre_T, QStringLiteral("100"));
    EXPECT_EQ(buf(*g, "GPBpath_bf").used_ID, BufferRole::TrackPath);
    for (const char* q : {"GPBunload_bf", "GPBload_bf"}) {
        EXPECT_EQ(buf(*g, q).bf_Type, BufferMode::Default) << q;
        EXPECT_EQ(buf(*g, q).num_limit, 1) << q;
        EXPECT_EQ(buf(*g, q).used_ID, 0) << q;
    }
    // One node in the tree view: the group, with the built Track's picture.
    EXPECT_EQ(model_tree().picture(model_tree().indexOf(g->fullName())), 26);
    // Index 0 means that the child has no entry in the tree view.
    EXPECT_EQ(model_tree().indexOf(child(*g, "GPBpath_bf").fullName()), 0);
}

// The ten generated rules of a Track named Track1 in the module Model, every blank and line end.
TEST_F(TrackTest, GeneratedRulesWordForWord)
{
    ModelPtr g = track();
    // Runs when a vehicle leaves the unload buffer and sets the item counter to 0, so that sorting
    // starts afresh with each vehicle.
    const QString t1 = "MM_Model_Track1_cacu_unloadNum = 0 ";
    // Sends a vehicle on by mode: 1 goes straight to the routing machine, 2 and 4 unload first, 3
    // goes directly to loading.
    const QString t2 = "IF MM_Model_Track1_key_in  = 1 Then\r\n"
                       "push_to = array(\"MM_Model_Track1_GPBrouting_Mac\")\r\n"
                       "elseif MM_Model_Track1_key_in = 2 OR MM_Model_Track1_key_in = 4 Then\r\n"
                       "push_to = array(\"MM_Model_Track1_GPBunload_bf\")\r\n"
                       "elseif MM_Model_Track1_key_in = 3 then\r\n"
                       "push_to = array(\"MM_Model_Track1_GPBload_bf\")\r\n"
                       "END IF\r\n";
    // Works out the counts as the vehicle leaves the path buffer, before the later stations need
    // them. A vehicle with 5 parts and an unload number of 3 gives num_unload = min(5, 3) = 3 and
    // num_Ass = 1 + 5 - 3 = 3, the vehicle and the 2 parts that stay. In mode 3, a capacity of 8
    // with 5 parts on board and a load number of 2 gives num_load = min(8 - 5, 2) = 2.
    const QString t3 =
        "Dim a\r\n"
        "IF MM_Model_Track1_key_in = 2 OR MM_Model_Track1_key_in = 4 Then\r\n"
        "IF MM_Model_Track1_num_unloadStr = \"All\" Then\r\n"
        "MM_Model_Track1_num_unload = MM_System_Vehicle_Vparts()\r\n"
        " else\r\n"
        "a = array(MM_System_Vehicle_Vparts(), Cint(MM_Model_Track1_num_unloadStr))\r\n"
        "MM_Model_Track1_num_unload = MODEL.AMIN(a)\r\n"
        " END IF\r\n"
        "MM_Model_Track1_num_Ass = 1 + MM_System_Vehicle_Vparts() - MM_Model_Track1_num_unload\r\n"
        " END IF\r\n"
        "IF MM_Model_Track1_key_in = 3 OR MM_Model_Track1_key_in = 4 Then\r\n"
        "IF MM_Model_Track1_num_loadStr = \"All\" Then\r\n"
        "MM_Model_Track1_num_load = MM_System_Part_get_attr(\"capacity\") - MM_System_Vehicle_Vparts()\r\n"
        "else\r\n"
        "a = array(MM_System_Part_get_attr(\"capacity\") - MM_System_Vehicle_Vparts(), "
        "Cint(MM_Model_Track1_num_loadStr))\r\n"
        "MM_Model_Track1_num_load = MODEL.AMIN(a)\r\n"
        "END IF\r\n"
        "END IF\r\n";
    // Takes one item from the load buffer and num_load from the source, which adds up to the
    // 1+num_load that the machine waits for. The source is written without quotes because it is a
    // variable that holds the name.
    const QString t4 = "match_any = array(\"MM_Model_Track1_GPBload_bf\", 1, MM_Model_Track1_loadfrom_Name,"
                       "MM_Model_Track1_num_load)";
    const QString t5 = "push_to = array(\"MM_Model_Track1_GPBrouting_Mac\")";
    // After reassembly a vehicle in mode 2 is done and goes to the routing machine, while one in
    // mode 4 still has to load.
    const QString t6 = "IF MM_Model_Track1_key_in = 2 Then\r\n"
                       "push_to = array(\"MM_Model_Track1_GPBrouting_Mac\")\r\n"
                       "ELSEIF MM_Model_Track1_key_in = 4 Then\r\n"
                       "push_to = array(\"MM_Model_Track1_GPBload_bf\")\r\n"
                       "END IF";
    // Counts an item before the push rule below looks at the counter, so the first item is sorted
    // as number 1.
    const QString t7 = "MM_Model_Track1_cacu_unloadNum = MM_Model_Track1_cacu_unloadNum + 1";
    // Splits an unloaded vehicle by the counter. With 5 parts and num_unload 3, item 1 goes to the
    // assembly machine, items 2 to 4 to the destination, and items 5 and 6 to the assembly
    // machine. That machine gets 1 + 2 = 3 items, exactly its num_Ass; if the two formulas drift
    // apart, it waits for the wrong number.
    const QString t8 =
        "IF MM_Model_Track1_cacu_unloadNum = 1 Then\r\n"
        "push_to = array(\"MM_Model_Track1_GPBassem_Mac\")\r\n"
        "ELSEIF MM_Model_Track1_cacu_unloadNum > 1 AND MM_Model_Track1_cacu_unloadNum <= 1 + "
        "MM_Model_Track1_num_unload Then\r\n"
        "push_to = array(MM_Model_Track1_unloadto_Name)\r\n"
        "ELSEIF MM_Model_Track1_cacu_unloadNum > 1 + MM_Model_Track1_num_unload Then\r\n"
        "push_to = array(\"MM_Model_Track1_GPBassem_Mac\")\r\n"
        "END IF\r\n";
    const QString t9 = "pull_from = array(\"MM_Model_Track1_GPBunload_bf\")";
    const QString t10 = "push_to = array(\"MM_Model_Track1_GPBsort_Mac\")";

    // The field matters as much as the text: the counter is reset on output from the unload
    // buffer, but raised on input to the sort machine.
    EXPECT_EQ(buf(*g, "GPBunload_bf").actOnOutputStr, t1);
    EXPECT_EQ(buf(*g, "GPBpath_bf").pushStr, t2);
    EXPECT_EQ(buf(*g, "GPBpath_bf").actOnOutputStr, t3);
    EXPECT_EQ(mac(*g, "GPBload_Mac").pullStr, t4);
    EXPECT_EQ(mac(*g, "GPBload_Mac").pushStr, t5);
    EXPECT_EQ(mac(*g, "GPBassem_Mac").pushStr, t6);
    EXPECT_EQ(mac(*g, "GPBsort_Mac").actOnInputStr, t7);
    EXPECT_EQ(mac(*g, "GPBsort_Mac").pushStr, t8);
    EXPECT_EQ(mac(*g, "GPBunload_Mac").pullStr, t9);
    EXPECT_EQ(mac(*g, "GPBunload_Mac").pushStr, t10);
    // Every other rule field of the hidden elements is empty; no rich-text copies.
    EXPECT_TRUE(mac(*g, "GPBrouting_Mac").pushStr.isEmpty());
    EXPECT_TRUE(mac(*g, "GPBrouting_Mac").pullStr.isEmpty());
    EXPECT_TRUE(mac(*g, "GPBassem_Mac").pullStr.isEmpty());
    EXPECT_TRUE(buf(*g, "GPBload_bf").actOnOutputStr.isEmpty());
    EXPECT_TRUE(buf(*g, "GPBpath_bf").actOnInputStr.isEmpty());
    EXPECT_TRUE(buf(*g, "GPBpath_bf").pushStr_RTF.isEmpty());
}

TEST_F(TrackTest, UserRulesAndSettingsGoToTheirStations)
{
    // Nearly every setting has its own text, so a rule that lands at the wrong station is noticed.
    TrackSettings s;
    // The length may be the name of a variable. It is handed to the path buffer as text and not
    // worked out at creation.
    s.length = QStringLiteral("MM_Model_L");
    s.capacity = QStringLiteral("2.5");
    s.unloadTime = QStringLiteral("3");
    s.loadTime = QStringLiteral("4");
    s.unloadTo = QStringLiteral("MM_Model_Dest");
    s.push = QStringLiteral("push_to = array(\"MM_Model_B\")");
    s.onArrive = QStringLiteral("a = 1");
    s.onLeave = QStringLiteral("b = 1");
    s.onUnloading = QStringLiteral("c = 1");
    s.onLoading = QStringLiteral("d = 1");
    ModelPtr g = track(s);
    // A destination and a push rule without a source make mode 2.
    EXPECT_EQ(child(*g, "key_in").data->data_S, QStringLiteral("2"));
    EXPECT_EQ(buf(*g, "GPBpath_bf").num_limit, 2);  // halves to even
    EXPECT_EQ(buf(*g, "GPBpath_bf").thre_T, s.length);
    EXPECT_EQ(buf(*g, "GPBpath_bf").actOnInputStr, s.onArrive);
    // The user's push and leave rules sit on the routing machine because modes 1 to 4 end there,
    // whichever stations come before.
    EXPECT_EQ(mac(*g, "GPBrouting_Mac").pushStr, s.push);
    EXPECT_EQ(mac(*g, "GPBrouting_Mac").actOnOutputStr, s.onLeave);
    // The unloading and loading actions are start actions of their machines, and the two times are
    // the cycle times there.
    EXPECT_EQ(mac(*g, "GPBunload_Mac").actOnStartStr, s.onUnloading);
    EXPECT_EQ(mac(*g, "GPBunload_Mac").ct, s.unloadTime);
    EXPECT_EQ(mac(*g, "GPBload_Mac").actOnStartStr, s.onLoading);
    EXPECT_EQ(mac(*g, "GPBload_Mac").ct, s.loadTime);
}

// The path buffer's capacity is a 32-bit count: beyond it the Track is refused, nothing is
// built (it used to become a track of capacity 0 that takes no vehicle).
TEST_F(TrackTest, ACapacityBeyondThirtyTwoBitsIsRefused)
{
    // The largest 32-bit value still fits, 40000 is more than a signed 16-bit count could hold,
    // and 0 is accepted as a capacity.
    const std::pair<const char*, int32_t> fits[] = {{"2147483647", 2147483647}, {"40000", 40000}, {"0", 0}};
    // Shared by both loops, so the number in a node's name goes on counting and no name is used
    // twice.
    int i = 0;
    for (const auto& [text, capacity] : fits) {
        TrackSettings s;
        s.capacity = QString::fromLatin1(text);
        ModelPtr g = track(s, QStringLiteral("Fits") + QString::number(++i));
        EXPECT_EQ(buf(*g, "GPBpath_bf").num_limit, capacity) << text;
    }
    // One above the upper limit, one below the lower limit, and a large number in exponent form,
    // which has to be read as a number before its range is checked.
    for (const char* text : {"2147483648", "1e12", "-2147483649"}) {
        SCOPED_TRACE(text);
        ModelPtr g = make(main(), QStringLiteral("Big") + QString::number(++i), CreateKind::Track);
        // Taken before the attempt, to show afterwards that no child was left behind.
        const int32_t nodes = g->num_Child;
        TrackSettings s;
        s.capacity = QString::fromLatin1(text);
        // The message quotes the capacity as the user typed it, so "1e12" appears in that form.
        kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("元素：") + g->fullName() + QStringLiteral(" 的容量")
                                                     + s.capacity + QStringLiteral("超出范围（最大2147483647），请核查！"));
        EXPECT_FALSE(create_TrackGroup(*g, s));
        EXPECT_EQ(g->ele_ID, 0);
        EXPECT_EQ(g->num_Child, nodes);
    }
}

TEST_F(TrackTest, PreparationMarksStationsWhateverTheirCase)
{
    ModelPtr g = track();
    // Creation has already set these roles. They are cleared so that init_track alone can account
    // for the values checked below.
    mac(*g, "GPBrouting_Mac").used_ID = 0;
    buf(*g, "GPBpath_bf").used_ID = 0;
    // From here on the child is looked up under its lower-case name, while init_track still has to
    // recognise it as the load station.
    child(*g, "GPBload_Mac").name = QStringLiteral("gpbload_mac");
    mac(*g, "gpbload_mac").used_ID = 0;
    init_track(*g);
    EXPECT_EQ(mac(*g, "GPBrouting_Mac").used_ID, MachineRole::TrackRouting);
    EXPECT_EQ(buf(*g, "GPBpath_bf").used_ID, BufferRole::TrackPath);
    EXPECT_EQ(mac(*g, "gpbload_mac").used_ID, MachineRole::TrackLoad);
    // The sort machine has no role, and preparation must not give it one.
    EXPECT_EQ(mac(*g, "GPBsort_Mac").used_ID, 0);
}

TEST_F(TrackTest, PreparationRefusesATrackWithoutAStation)
{
    ModelPtr g = track();
    // Renaming takes the station out of reach of a search by name, which to init_track is the same
    // as a missing child.
    child(*g, "GPBsort_Mac").name = QStringLiteral("renamed");
    // Set to 1 first, so that the 0 at the end must come from init_track stopping the run.
    run_OK = 1;
    kova::test::desktop().expectMsgBox(vbOK, QStringLiteral("组合元素：MM_Model_Track1缺少内部元素GPBsort_Mac，请核查！"));
    init_track(*g);
    EXPECT_EQ(run_OK, 0);
}

}  // namespace
