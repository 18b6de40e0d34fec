// Scripting.Dictionary: keys in insertion order, looked up by hash. Keys of different kinds never
// meet (1 and "1" are two keys); numbers compare by value whatever their subtype (1 = 1.0 = CByte(1));
// strings compare by CompareMode (0 binary, 1 and up without regard to case); objects by identity.
#include "platform/vbscript/runtime/Common.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/ReleaseScope.h"
#include "platform/automation/SafeArray.h"

#include <QHash>

#include <optional>
#include <unordered_map>
#include <vector>

namespace kova::vbs {

namespace {

using T = Variant::Type;

struct KeyNorm {
    enum Kind : uint8_t { Empty, Null, Number, Date, String, Object } kind = Empty;
    double number = 0;
    QString text;
    const void* object = nullptr;

    bool operator==(const KeyNorm& o) const
    {
        if (kind != o.kind)
            return false;
        switch (kind) {
        case Number:
        case Date: return number == o.number;
        case String: return text == o.text;
        case Object: return object == o.object;
        default: return true;
        }
    }
};

struct KeyHash {
    size_t operator()(const KeyNorm& k) const
    {
        size_t h = size_t(k.kind) * 0x9E3779B97F4A7C15ull;
        switch (k.kind) {
        case KeyNorm::Number:
        case KeyNorm::Date: {
            const double d = k.number == 0 ? 0.0 : k.number;  // -0 and 0 are one key
            return h ^ std::hash<double>()(d);
        }
        case KeyNorm::String: return h ^ size_t(qHash(k.text));
        case KeyNorm::Object: return h ^ std::hash<const void*>()(k.object);
        default: return h;
        }
    }
};

enum Member : int32_t {
    kItem = DISPID_VALUE,
    kAdd = 1,
    kExists,
    kItems,
    kKeys,
    kRemove,
    kRemoveAll,
    kCount,
    kKey,
    kCompareMode,
    kHashVal,
};

struct MemberName {
    const char* name;
    int32_t id;
};
constexpr MemberName kMembers[] = {
    {"Item", kItem},       {"Add", kAdd},         {"Exists", kExists},           {"Items", kItems},
    {"Keys", kKeys},       {"Remove", kRemove},   {"RemoveAll", kRemoveAll},     {"Count", kCount},
    {"Key", kKey},         {"CompareMode", kCompareMode}, {"HashVal", kHashVal},
};

class KeyEnumerator : public Enumerator {
public:
    explicit KeyEnumerator(std::vector<Variant> keys) : keys_(std::move(keys)) {}
    bool next(Variant& out) override
    {
        if (pos_ >= keys_.size())
            return false;
        out = keys_[pos_++];
        return true;
    }

private:
    std::vector<Variant> keys_;
    size_t pos_ = 0;
};

class Dictionary : public Dispatch {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    // A dictionary of dictionaries many levels deep is freed one level at a time.
    ~Dictionary() override { dropValues(); }
    void dropValues() override
    {
        ReleaseScope scope;
        for (auto& s : slots_) {
            if (s) {
                scope.release(s->key);
                scope.release(s->value);
            }
        }
        slots_.clear();
        index_.clear();
        live_ = 0;
    }

    int32_t memberId(const QString& name) override
    {
        for (const MemberName& m : kMembers)
            if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                return m.id;
        return DISPID_UNKNOWN;
    }

    QString typeName() const override { return QStringLiteral("Dictionary"); }

    std::vector<QString> memberNames() const override
    {
        std::vector<QString> names;
        for (const MemberName& m : kMembers)
            names.push_back(QString::fromLatin1(m.name));
        return names;
    }

    std::unique_ptr<Enumerator> newEnum() override { return std::make_unique<KeyEnumerator>(keys()); }

    Variant invoke(int32_t id, int flags, std::span<Variant> args) override
    {
        const bool put = flags & (InvokePropertyPut | InvokePropertyPutRef);
        auto arg = [&](size_t i) -> const Variant& { return args[i].deref(); };
        auto want = [&](size_t n) {
            if (args.size() != n)
                rt::raise(vberr::WrongArgCount);
        };
        switch (id) {
        case kItem:
            if (put) {
                want(2);
                set(arg(0), arg(1));
                return {};
            }
            want(1);
            return item(arg(0));
        case kAdd:
            want(2);
            if (find(arg(0)))
                rt::raise(vberr::KeyExists);
            insert(arg(0), arg(1));
            return {};
        case kExists: want(1); return Variant(find(arg(0)).has_value());
        case kItems: want(0); return Variant(toArray(items()));
        case kKeys: want(0); return Variant(toArray(keys()));
        case kRemove: {
            want(1);
            remove(arg(0));
            return {};
        }
        case kRemoveAll:
            want(0);
            slots_.clear();
            index_.clear();
            live_ = 0;
            return {};
        case kCount:
            if (put)
                rt::raise(vberr::WrongArgCount);
            want(0);
            return Variant(int32_t(live_));
        case kKey:
            if (!put)
                rt::raise(vberr::InvalidCall);
            want(2);
            rename(arg(0), arg(1));
            return {};
        case kCompareMode:
            if (put) {
                want(1);
                const int32_t mode = rt::toLng(arg(0));
                if (mode < 0 || live_ > 0)
                    rt::raise(vberr::InvalidCall);
                compareMode_ = mode;
                return {};
            }
            want(0);
            return Variant(int32_t(compareMode_));
        case kHashVal: {
            want(1);
            return Variant(int32_t(KeyHash()(normalise(arg(0))) % 1201));
        }
        default: rt::raise(vberr::NoSuchMember);
        }
    }

private:
    struct Slot {
        Variant key;
        Variant value;
    };

    KeyNorm normalise(const Variant& key) const
    {
        KeyNorm k;
        switch (key.type()) {
        case T::Empty: k.kind = KeyNorm::Empty; break;
        case T::Null: k.kind = KeyNorm::Null; break;
        case T::Boolean: k.kind = KeyNorm::Number; k.number = key.boolValue() ? -1 : 0; break;
        case T::Byte: k.kind = KeyNorm::Number; k.number = key.byteValue(); break;
        case T::Integer: k.kind = KeyNorm::Number; k.number = key.intValue(); break;
        case T::Long: k.kind = KeyNorm::Number; k.number = key.longValue(); break;
        case T::Single: k.kind = KeyNorm::Number; k.number = key.singleValue(); break;
        case T::Double: k.kind = KeyNorm::Number; k.number = key.doubleValue(); break;
        case T::Currency: k.kind = KeyNorm::Number; k.number = double(key.currencyValue()) / 10000.0; break;
        case T::Date: k.kind = KeyNorm::Date; k.number = key.dateValue(); break;
        case T::String:
            k.kind = KeyNorm::String;
            k.text = compareMode_ == 0 ? key.stringValue() : key.stringValue().toCaseFolded();
            break;
        case T::Object: k.kind = KeyNorm::Object; k.object = key.objRef().get(); break;
        default: rt::raise(vberr::TypeMismatch);
        }
        if ((k.kind == KeyNorm::Number || k.kind == KeyNorm::Date) && k.number == 0)
            k.number = 0.0;
        return k;
    }

    std::optional<size_t> find(const Variant& key) const
    {
        const auto it = index_.find(normalise(key));
        if (it == index_.end())
            return std::nullopt;
        return it->second;
    }

    void insert(const Variant& key, const Variant& value)
    {
        KeyNorm k = normalise(key);
        slots_.push_back(Slot{key, value});
        index_.emplace(std::move(k), slots_.size() - 1);
        ++live_;
    }

    // Reading a key that is not there adds it with an Empty value, as the original object does.
    Variant item(const Variant& key)
    {
        if (auto i = find(key))
            return slots_[*i]->value;
        insert(key, Variant());
        return {};
    }

    void set(const Variant& key, const Variant& value)
    {
        if (auto i = find(key))
            slots_[*i]->value = value;
        else
            insert(key, value);
    }

    void remove(const Variant& key)
    {
        const auto it = index_.find(normalise(key));
        if (it == index_.end())
            rt::raise(vberr::ElementNotFound);
        slots_[it->second].reset();
        index_.erase(it);
        --live_;
        compactIfSparse();
    }

    void rename(const Variant& from, const Variant& to)
    {
        const auto it = index_.find(normalise(from));
        if (it == index_.end())
            rt::raise(vberr::ElementNotFound);
        KeyNorm target = normalise(to);
        if (index_.count(target)) {
            if (index_.find(target) == it) {
                slots_[it->second]->key = to;  // the same key, perhaps in other letter case
                return;
            }
            rt::raise(vberr::KeyExists);
        }
        const size_t slot = it->second;
        index_.erase(it);
        index_.emplace(std::move(target), slot);
        slots_[slot]->key = to;
    }

    void compactIfSparse()
    {
        if (slots_.size() < 32 || live_ * 2 > slots_.size())
            return;
        std::vector<std::optional<Slot>> packed;
        packed.reserve(live_);
        for (auto& s : slots_)
            if (s)
                packed.push_back(std::move(s));
        slots_ = std::move(packed);
        index_.clear();
        for (size_t i = 0; i < slots_.size(); ++i)
            index_.emplace(normalise(slots_[i]->key), i);
    }

    std::vector<Variant> keys() const
    {
        std::vector<Variant> r;
        r.reserve(live_);
        for (const auto& s : slots_)
            if (s)
                r.push_back(s->key);
        return r;
    }

    std::vector<Variant> items() const
    {
        std::vector<Variant> r;
        r.reserve(live_);
        for (const auto& s : slots_)
            if (s)
                r.push_back(s->value);
        return r;
    }

    static ArrayPtr toArray(std::vector<Variant> values)
    {
        if (values.empty())
            return SafeArray::create({ArrayBound{0, 0}});
        return SafeArray::fromValues(std::move(values));
    }

    std::vector<std::optional<Slot>> slots_;
    std::unordered_map<KeyNorm, size_t, KeyHash> index_;
    size_t live_ = 0;
    int32_t compareMode_ = 0;
};

}  // namespace

DispatchPtr createObject(const QString& progId)
{
    if (progId.trimmed().compare(QLatin1String("Scripting.Dictionary"), Qt::CaseInsensitive) == 0)
        return std::make_shared<Dictionary>();
    throw VbError(vberr::CantCreateObject);
}

void noteMade(RuntimeState& rt, const DispatchPtr& obj)
{
    if (rt.made.size() >= rt.madePruneAt) {
        std::erase_if(rt.made, [](const std::weak_ptr<Dispatch>& w) { return w.expired(); });
        rt.madePruneAt = std::max<size_t>(1024, rt.made.size() * 2);
    }
    rt.made.push_back(obj);
}

// Allocates nothing (it runs in the engine's destructor): an object freed by an earlier one's
// values dropping only leaves its entry expired.
void dropMade(RuntimeState& rt)
{
    for (const std::weak_ptr<Dispatch>& w : rt.made) {
        if (DispatchPtr p = w.lock())
            p->dropValues();
    }
    std::vector<std::weak_ptr<Dispatch>>().swap(rt.made);
}

}  // namespace kova::vbs
