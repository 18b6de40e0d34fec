// MsgBox and InputBox through the desktop, and CreateObject.
#include "platform/vbscript/runtime/Common.h"

#include "platform/desktop/Desktop.h"

namespace kova::vbs::rt {

namespace {

Variant fnMsgBox(BuiltinArgs& c)
{
    // MsgBox(prompt[, buttons[, title[, helpfile, context]]])
    const QString prompt = toStr(c[0]);
    const int32_t buttons = lngArg(c, 1, 0);
    const QString title = strArg(c, 2);
    Desktop& d = desktop();
    const int answer = d.msgBox(prompt, buttons, title);
    c.state.waitedForUser = c.state.waitedForUser || d.answersByUser();
    c.state.boxesShown = true;
    return Variant(int16_t(answer));
}

Variant fnInputBox(BuiltinArgs& c)
{
    // InputBox(prompt[, title[, default[, xpos, ypos[, helpfile, context]]]])
    const QString prompt = toStr(c[0]);
    const QString title = strArg(c, 1);
    const QString def = strArg(c, 2);
    Desktop& d = desktop();
    const std::optional<QString> answer = d.inputBox(prompt, title, def);
    c.state.waitedForUser = c.state.waitedForUser || d.answersByUser();
    c.state.boxesShown = true;
    // A cancelled box gives Empty, which reads as "" everywhere and lets IsEmpty tell it apart.
    if (!answer)
        return Variant();
    return Variant(*answer);
}

Variant fnCreateObject(BuiltinArgs& c)
{
    // CreateObject(class[, servername]): objects on other machines are never created.
    if (c.has(1) && !toStr(c[1]).isEmpty())
        raise(vberr::CantCreateObject);
    DispatchPtr obj = createObject(toStr(c[0]));
    noteMade(c.state, obj);
    return Variant(std::move(obj));
}

const BuiltinDef kInteraction[] = {
    {"CreateObject", fnCreateObject, 1, 2},
    {"InputBox", fnInputBox, 1, 7},
    {"MsgBox", fnMsgBox, 1, 5},
};

}  // namespace

std::span<const BuiltinDef> interactionBuiltins() { return kInteraction; }

}  // namespace kova::vbs::rt
