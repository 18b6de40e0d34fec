// The late-bound object interface. Host objects of the program and the script engine's own objects
// (class instances, dictionaries, regular expressions) implement it; shared ownership counts references.
#pragma once

#include "Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kova {

constexpr int32_t DISPID_VALUE = 0;
constexpr int32_t DISPID_UNKNOWN = -1;
constexpr int32_t DISPID_NEWENUM = -4;

// Invoke kinds; a value read in an expression is Method | PropertyGet, as the language does it.
enum InvokeFlags : int {
    InvokeMethod = 1,
    InvokePropertyGet = 2,
    InvokePropertyPut = 4,
    InvokePropertyPutRef = 8,
};

// For Each over an object.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    // Next element into out; false at the end.
    virtual bool next(Variant& out) = 0;
};

class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch() = default;

    // Member id by name, letter case ignored; DISPID_UNKNOWN when there is no such member.
    // Callers look a name up once and keep the id.
    virtual int32_t memberId(const QString& name) = 0;

    // Get, put or call a member. args are in source order; for a put the new value is the last
    // element. A by-reference argument arrives as Variant::byRef(&callerSlot): writing through
    // deref() changes the caller's variable. Errors are thrown as VbError (438 unknown member,
    // 450 wrong argument count, ...). Values returned are never ByRef.
    virtual Variant invoke(int32_t id, int flags, std::span<Variant> args) = 0;

    // TypeName() of the object.
    virtual QString typeName() const { return QStringLiteral("Object"); }
    // Enumeration for For Each; nullptr when the object is not enumerable (error 451).
    virtual std::unique_ptr<Enumerator> newEnum() { return nullptr; }
    // The member names, for add-members of an engine's AddObject (all members become global names).
    virtual std::vector<QString> memberNames() const { return {}; }
    // Lets go of every value it holds. An engine's reset calls it on the objects the engine made,
    // so that reference cycles among them are freed; such an object is not used afterwards.
    virtual void dropValues() {}

    // Whether a call of member id may take long (a workbook read, a service of the program): a
    // script's Timeout reads its clock after such a call. A mask of the ids below 64, so that the
    // question costs a property read no call.
    bool mayTakeLong(int32_t id) const { return id >= 0 && id < 64 && ((longMembers_ >> id) & 1) != 0; }

protected:
    void setTakesLong(int32_t id)
    {
        if (id >= 0 && id < 64)
            longMembers_ |= uint64_t(1) << id;
    }

private:
    uint64_t longMembers_ = 0;
};

// A host object built from a table of named properties and methods. Ids are 1.. in the order
// members were added; DISPID_VALUE maps to the member marked default, if any (438 otherwise).
// A property read with arguments indexes the array it holds (9 out of range), passes them to the
// default member of an object it holds, and raises 450 for any other value; a put with arguments
// writes that array element and stores the array back through the setter.
class HostObject : public Dispatch {
public:
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;
    using Method = std::function<Variant(std::span<Variant> args)>;

    explicit HostObject(QString typeName = QStringLiteral("Object"));

    // A property; setter may be empty for a read-only property (a put then raises 424/438 style error).
    int32_t addProperty(const QString& name, Getter get, Setter set = {});
    // A method taking minArgs..maxArgs arguments (maxArgs -1: any number); by-reference args are
    // ByRef variants the method may write through.
    int32_t addMethod(const QString& name, Method fn, int minArgs = 0, int maxArgs = -1);
    void setDefaultMember(int32_t id);
    // The member (of an id below 64) may take long (mayTakeLong); as the default member too.
    void setLongMember(int32_t id);

    int32_t memberId(const QString& name) override;
    Variant invoke(int32_t id, int flags, std::span<Variant> args) override;
    QString typeName() const override { return typeName_; }
    std::vector<QString> memberNames() const override;

private:
    struct Member {
        QString name;
        QString folded;
        Getter get;
        Setter set;
        Method call;
        int minArgs = 0;
        int maxArgs = -1;
        bool isMethod = false;
    };
    QString typeName_;
    std::vector<Member> members_;
    int32_t defaultId_ = DISPID_UNKNOWN;
};

}  // namespace kova
